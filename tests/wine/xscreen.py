#!/usr/bin/env python3
# The X screen ($DISPLAY) for the tests of the window under Wine:
#   xscreen.py shot OUT.png    saves the screen as a PNG
#   xscreen.py click X Y       the left button pressed and let go at X, Y
#   xscreen.py key KEY...      each KEY pressed and let go, in turn; a KEY is
#                              an X key name (Return, Tab, n) or modifiers
#                              and a name joined with '+' (Alt_L+n)
import ctypes, struct, sys, zlib
x = ctypes.cdll.LoadLibrary("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XDefaultRootWindow.restype = ctypes.c_ulong
x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x.XGetImage.restype = ctypes.c_void_p
x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                        ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_ubyte)),
                ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
                ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int), ("depth", ctypes.c_int),
                ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int)]
d = x.XOpenDisplay(None)
if not d:
    sys.exit("no display")
root = x.XDefaultRootWindow(d)
if sys.argv[1] == "click":
    t = ctypes.cdll.LoadLibrary("libXtst.so.6")
    t.XTestFakeMotionEvent(ctypes.c_void_p(d), -1, int(sys.argv[2]), int(sys.argv[3]), 0)
    t.XTestFakeButtonEvent(ctypes.c_void_p(d), 1, 1, 0)
    t.XTestFakeButtonEvent(ctypes.c_void_p(d), 1, 0, 0)
    x.XFlush(ctypes.c_void_p(d))
    sys.exit(0)
if sys.argv[1] == "key":
    t = ctypes.cdll.LoadLibrary("libXtst.so.6")
    x.XStringToKeysym.restype = ctypes.c_ulong
    x.XStringToKeysym.argtypes = [ctypes.c_char_p]
    x.XKeysymToKeycode.restype = ctypes.c_ubyte
    x.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    for combo in sys.argv[2:]:
        codes = []
        for name in combo.split("+"):
            sym = x.XStringToKeysym(name.encode())
            code = x.XKeysymToKeycode(d, sym) if sym else 0
            if not code:
                sys.exit("no key " + name)
            codes.append(code)
        for code in codes:
            t.XTestFakeKeyEvent(ctypes.c_void_p(d), code, 1, 0)
        for code in reversed(codes):
            t.XTestFakeKeyEvent(ctypes.c_void_p(d), code, 0, 0)
        x.XFlush(ctypes.c_void_p(d))
    x.XSync(ctypes.c_void_p(d), 0)
    sys.exit(0)
class Attrs(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int), ("height", ctypes.c_int)] + \
               [("pad%d" % i, ctypes.c_long) for i in range(32)]
a = Attrs()
x.XGetWindowAttributes(ctypes.c_void_p(d), ctypes.c_ulong(root), ctypes.byref(a))
img = ctypes.cast(x.XGetImage(d, root, 0, 0, a.width, a.height, 0xFFFFFFFF, 2), ctypes.POINTER(XImage)).contents
w, h, bpl = img.width, img.height, img.bytes_per_line
raw = ctypes.string_at(img.data, bpl * h)
rows = b"".join(b"\0" + bytes(v for px in range(w) for v in (raw[y*bpl+px*4+2], raw[y*bpl+px*4+1], raw[y*bpl+px*4]))
                for y in range(h))
def chunk(t, b):
    return struct.pack(">I", len(b)) + t + b + struct.pack(">I", zlib.crc32(t + b) & 0xFFFFFFFF)
open(sys.argv[2], "wb").write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
                              + chunk(b"IDAT", zlib.compress(rows, 6)) + chunk(b"IEND", b""))
