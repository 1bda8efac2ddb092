#pragma once
// Resource ids shared by both programs, their resource script and their tests.

#define IDI_APP 107
#define IDD_ABOUT 104
#define IDB_PREVIEW 130
#define IDC_WEBPAGE 1003
#define IDC_ABOUT_ICON 2
