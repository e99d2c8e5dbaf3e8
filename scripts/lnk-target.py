#!/usr/bin/env python3
"""Prints the target path of a Windows shortcut (.lnk), as Windows resolves it:
the local base path of its LinkInfo (MS-SHLLINK 2.3), Unicode when present.
    lnk-target.py FILE.lnk"""
import struct
import sys


def target(data: bytes) -> str:
    if len(data) < 0x4C or struct.unpack_from("<I", data, 0)[0] != 0x4C:
        raise ValueError("not a shell link")
    flags = struct.unpack_from("<I", data, 0x14)[0]
    pos = 0x4C
    if flags & 0x1:  # HasLinkTargetIDList
        pos += 2 + struct.unpack_from("<H", data, pos)[0]
    if not flags & 0x2:  # HasLinkInfo
        raise ValueError("no LinkInfo: the shortcut names no local path")
    info = pos
    header_size, info_flags = struct.unpack_from("<II", data, info + 4)
    if not info_flags & 0x1:  # VolumeIDAndLocalBasePath
        raise ValueError("the shortcut names no local path")
    base, _, suffix = struct.unpack_from("<III", data, info + 16)
    if header_size >= 0x24:  # LocalBasePathOffsetUnicode, CommonPathSuffixOffsetUnicode
        base_u, suffix_u = struct.unpack_from("<II", data, info + 28)
        end = base_u
        while data[info + end:info + end + 2] != b"\0\0":
            end += 2
        path = data[info + base_u:info + end].decode("utf-16-le")
    else:
        path = data[info + base:data.index(b"\0", info + base)].decode("mbcs" if sys.platform == "win32" else "cp1252")
    tail = data[info + suffix:data.index(b"\0", info + suffix)].decode("cp1252")
    return path + tail


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    with open(sys.argv[1], "rb") as f:
        print(target(f.read()))
