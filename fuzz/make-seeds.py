#!/usr/bin/env python3
"""Writes the seed corpus of the fuzz targets from the tests' own inputs:
the texts of the Val tables and of the scenario files (val), the values of the
Str tables and the scenario files (str), each scenario file's events (form),
and the batch tool's golden CSV files (lot), fed whole and in pieces.
The files are named after their content, as libFuzzer names what it finds.
    fuzz/make-seeds.py        (from the top of the source tree)
"""
import glob
import hashlib
import os
import re
import struct

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CORPUS = os.path.join(ROOT, "fuzz", "corpus")
FIELDS = ["ce1", "ci1", "ci2", "ce2", "ep", "ray", "ang", "hi", "he"]


def text_bytes(text):
    """The fuzz input encoding of a UTF-16 text (see fuzz_input.hpp)."""
    out = bytearray()
    for unit in struct.unpack("<%dH" % (len(text.encode("utf-16-le")) // 2), text.encode("utf-16-le")):
        out += bytes([unit]) if unit < 0xF0 else bytes([0xF0, unit & 0xFF, unit >> 8])
    return bytes(out)


def write(target, data):
    folder = os.path.join(CORPUS, target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, hashlib.sha1(data).hexdigest()), "wb") as f:
        f.write(data)


def cpp_texts(path):
    """The u"..." literals of a test source, with the escapes it uses."""
    for lit in re.findall(r'u"((?:[^"\\]|\\.)*)"', open(path, encoding="utf-8").read()):
        yield re.sub(r"\\u([0-9a-fA-F]{4})|\\t|\\0", lambda m: chr(int(m.group(1), 16)) if m.group(1)
                     else ("\t" if m.group(0) == "\\t" else "\0"), lit)


def cpp_doubles(path):
    for num in re.findall(r"\{(-?[0-9][0-9.eE+-]*|-?0x[0-9a-fA-Fp.+-]+), \"", open(path).read()):
        yield float.fromhex(num) if "x" in num else float(num)


def main():
    scenarios = sorted(glob.glob(os.path.join(ROOT, "tests", "scenarios", "*.ppp")))
    for path in glob.glob(os.path.join(ROOT, "tests", "core", "val_test.cpp")):
        for t in cpp_texts(path):
            write("val", text_bytes(t))
    for path in glob.glob(os.path.join(ROOT, "tests", "core", "str_test.cpp")):
        for v in cpp_doubles(path):
            write("str", struct.pack("<d", v))
    for path in scenarios:
        events = bytearray()
        for line in open(path, encoding="utf-8").read().split("\n"):
            cmd, _, arg = line.partition(" ")
            if cmd == "val":
                write("val", text_bytes(arg))
            elif cmd == "str":
                write("str", bytes.fromhex(arg)[::-1])
            elif cmd == "edit":
                name, _, text = arg.partition(" ")
                data = text_bytes(text)[:255]
                events += bytes([0, FIELDS.index(name), len(text)]) + data
            elif cmd == "click":
                events += bytes([4, 1 if arg == "r2" else 0])
            elif cmd == "enter":
                events += bytes([5, 13])
            elif cmd in ("tab", "backtab"):
                events += bytes([6, 0 if cmd == "tab" else 1])
            elif cmd == "arrow":
                events += bytes([7, 0])
            elif cmd == "focus" and arg in FIELDS:
                events += bytes([8, FIELDS.index(arg)])
        if events:
            write("form", bytes(events))
    for path in sorted(glob.glob(os.path.join(ROOT, "tests", "batch", "*.csv"))):
        if ".expected." in os.path.basename(path):
            continue
        csv = open(path, "rb").read()
        write("lot", bytes([0]) + csv)                 # whole
        write("lot", bytes([4, 1, 2, 7, 64]) + csv)    # pieces of 1, 2, 7, 64 bytes in turn


if __name__ == "__main__":
    main()
