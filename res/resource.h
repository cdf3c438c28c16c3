#pragma once

// Every dialog, control and resource id, for the resource script and the code alike.
#define IDD_ABOUTBOX 100
#define IDD_PROGRESS 101
#define IDR_MAINFRAME 128
#define IDD_MAINDLG 129

// The main dialog's controls.
#define IDC_KEEP_TIMESTAMP 1000
#define IDC_SUBFOLDERS 1001
#define IDC_INFO 1002

// The progress window's controls; their values repeat the main dialog's, which is
// harmless, since no code looks for them in the other dialog.
// Kept on purpose; docs/architecture.md#kept-on-purpose says why.
#define IDC_CAPTION 1001
#define IDC_PERCENT 1002
#define IDC_PROGRESS 1003

#ifndef ID_APP_ABOUT
#define ID_APP_ABOUT 0xE140
#endif
