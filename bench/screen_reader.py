"""Reads a small box of an X screen many times a second: one connection kept
open and XGetImage of the box alone, through libX11 itself (a whole-screen
grab or a new connection per picture is several times slower)."""

import ctypes
import ctypes.util

import numpy as np


class _XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int),
                ("bitmap_pad", ctypes.c_int), ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
                ("bits_per_pixel", ctypes.c_int)]


_ZPIXMAP = 2
_ALL_PLANES = 0xFFFFFFFF

_x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
_x11.XOpenDisplay.restype = ctypes.c_void_p
_x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
_x11.XDefaultRootWindow.restype = ctypes.c_ulong
_x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
_x11.XGetImage.restype = ctypes.POINTER(_XImage)
_x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                           ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
_x11.XFree.argtypes = [ctypes.c_void_p]
_x11.XCloseDisplay.argtypes = [ctypes.c_void_p]


class ScreenReader:
    """read(box) gives the screen's pixels in box = (x, y, width, height) as an
    RGB array (height, width, 3). A 24-bit screen only (Xvfb's)."""

    def __init__(self, display):
        self.display = _x11.XOpenDisplay(display.encode())
        if not self.display:
            raise RuntimeError(f"cannot open X display {display}")
        self.root = _x11.XDefaultRootWindow(self.display)

    def read(self, box):
        x, y, w, h = box
        image = _x11.XGetImage(self.display, self.root, x, y, w, h, _ALL_PLANES, _ZPIXMAP)
        if not image:
            raise RuntimeError(f"XGetImage of {box} failed")
        try:
            info = image.contents
            if info.bits_per_pixel != 32:
                raise RuntimeError(f"{info.bits_per_pixel} bits a pixel; a 24-bit screen is needed")
            raw = ctypes.string_at(info.data, info.bytes_per_line * h)
        finally:
            _x11.XFree(image.contents.data)
            _x11.XFree(image)
        pixels = np.frombuffer(raw, dtype=np.uint8).reshape(h, -1, 4)[:, :w]
        return pixels[..., 2::-1]   # BGRX in memory

    def close(self):
        if self.display:
            _x11.XCloseDisplay(self.display)
            self.display = None
