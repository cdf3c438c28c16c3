#pragma once

// The one place for the version and the maker's texts: the version block and the
// main dialog's info box both take them from here.
#define VELLISK_VERSION_BINARY 1, 0, 0, 1
#define VELLISK_VERSION_TEXT "1, 0, 0, 1"

#define VELLISK_PRODUCT_NAME "Vellisk"
#define VELLISK_COMPANY "Vellisk"
#define VELLISK_COPYRIGHT "Copyright (C) 2026 Vellisk"
#define VELLISK_CONTACT_ADDRESS "vellisk@example.org"
#define VELLISK_CONTACT_LINE "Contact: " VELLISK_CONTACT_ADDRESS
