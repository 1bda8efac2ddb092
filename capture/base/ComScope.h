#pragma once
// COM for the lifetime of one scope on the thread that makes it: the
// multithreaded apartment, which needs no message loop (the capture thread has
// none). Windows code only.

#include <objbase.h>

class CComScope {
public:
    CComScope() : Result(CoInitializeEx(nullptr, COINIT_MULTITHREADED)) {}
    // Balances only a successful initialisation (S_FALSE included). A thread
    // that already has another apartment keeps it, and its calls may still
    // work there.
    ~CComScope() {
        if (SUCCEEDED(Result)) CoUninitialize();
    }
    CComScope(const CComScope&) = delete;
    CComScope& operator=(const CComScope&) = delete;

private:
    HRESULT Result;
};
