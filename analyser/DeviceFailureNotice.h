#pragma once
// What the analyser tells its user when it cannot draw at all.

// One message box, with no owner, an error icon and one OK button, saying that
// Direct3D 9 could not be started and giving result in hex. Returns once the
// user has closed it.
void ReportDeviceFailure(long result);
