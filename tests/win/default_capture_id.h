#pragma once
// The default capture endpoint's identifier, asked of the audio engine directly
// (not through the engine seam), so that a test or probe can open the endpoint
// the server's default source stands for. COM is initialised on the caller's
// thread (capture/base/ComScope.h).

#include <string>

// UTF-8; empty when there is no default capture endpoint or the engine cannot
// be reached.
std::string DefaultCaptureId();
