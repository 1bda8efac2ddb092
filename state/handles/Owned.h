#pragma once
// Owning pointers for objects whose type the record sees only as a declaration
// (the Direct3D objects, the text renderer, the GDI font). The release is bound
// when the pointer is handed over, in code where the type is complete, and
// travels with the pointer, so that the owner's destructor gives the object back
// without knowing its type. Portable: no Windows header.

#include <memory>

template <typename T>
struct BoundRelease {
    void (*Release)(T*) = nullptr;
    void operator()(T* object) const { Release(object); }
};

template <typename T>
using Owned = std::unique_ptr<T, BoundRelease<T>>;

// Takes over one reference of a COM object (null gives an empty owner).
template <typename T>
Owned<T> OwnCom(T* object) {
    return Owned<T>(object, BoundRelease<T>{[](T* held) { held->Release(); }});
}

// Takes over an object made with new.
template <typename T>
Owned<T> OwnNew(T* object) {
    return Owned<T>(object, BoundRelease<T>{[](T* held) { delete held; }});
}
