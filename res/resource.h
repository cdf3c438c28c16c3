#pragma once

// Resource ids shared by the .rc and the code.
#define IDD_ABOUTBOX 100
#define IDD_PROGRESS 101
#define IDR_MAINFRAME 128
#define IDD_MAINDLG 129

#define IDC_KEEP_TIMESTAMP 1000
#define IDC_SUBFOLDERS 1001
#define IDC_INFO 1002

// The progress window's controls; the code takes them from progress/progress_dlg.h,
// which declares them as constants of its own.
#ifdef RC_INVOKED
#define IDC_CAPTION 1001
#define IDC_PERCENT 1002
#define IDC_PROGRESS 1003
#endif

#ifndef ID_APP_ABOUT
#define ID_APP_ABOUT 0xE140
#endif
