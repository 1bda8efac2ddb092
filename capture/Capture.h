#pragma once
// Wave-in capture from the default input, 48 kHz mono 16-bit, two buffers of
// 8192 samples, each returned buffer handed to AnalyseBlock. Main thread.

void OpenCapture();
void CloseCapture();
