#!/usr/bin/env python3
"""Writes the machine fuzz target's seed inputs into fuzz/corpus/machine/: a header (registers,
sp, pc, comparison, placement) and a small program in machine code using every instruction."""
import os
import struct

NUMBERS = {name: n for n, name in enumerate(
    "load bload fload store bstore fstore add fadd sub fsub mult fmult div fdiv cmp fcmp ifeq ifgt"
    " iflt ifne push bpush fpush pop bpop fpop stack rest jmp call ret end exit or and xor not"
    " shiftl shiftr mod cvt fcvt".split(), start=1)}
TWO = {n for n in NUMBERS if NUMBERS[n] <= 16 or NUMBERS[n] >= 34}
NONE = {"stack", "rest", "ret", "end", "exit"}
IMM, IND, REG, DIR, REGIND, SP = 0, 1, 2, 3, 5, 8


def op(name, scheme=0, reg=0, value=0):
    word = struct.pack("<H", NUMBERS[name] * 10 + (0 if name in NONE else scheme))
    if name in NONE:
        return word
    if name in TWO:
        return word + struct.pack("<bi", reg, value)
    return word + struct.pack("<i", value)


def header(ints=(0,) * 8, floats=(0.0,) * 8, sp=0, pc=0, compare=0, placement=0):
    return (struct.pack("<8i", *ints) + struct.pack("<8f", *floats) +
            struct.pack("<iiBB", sp, pc, compare, placement) + b"\0\0")


def f(x):
    return struct.unpack("<i", struct.pack("<f", x))[0]


ORIGIN = 10000
loop = [op("load", IMM, 0, 0), op("add", IMM, 0, 1), op("cmp", IMM, 0, 100)]
loop.append(op("iflt", 0, 0, ORIGIN + 7))
loop += [op("push", REG, 0, 0), op("pop", REG, 0, 1), op("stack"), op("rest"), op("end")]
floats = [op("fload", IMM, 0, f(1.5)), op("fdiv", IMM, 0, f(0.0)), op("fcmp", IMM, 0, f(2.0)),
          op("fcvt", REG, 1, 0), op("cvt", REG, 2, 1), op("fstore", REGIND, 0, 3),
          op("fpush", REG, 0, 0), op("fpop", REG, 0, 1), op("exit")]
memory = [op("store", DIR, 0, 1048571), op("bstore", DIR, 0, 1048575), op("bload", IND, 1, 20000),
          op("div", IMM, 0, 0), op("end")]
calls = [op("call", 0, 0, ORIGIN + 8), op("end"), op("bpush", IMM, 0, 65), op("bpop", REG, 0, 2),
         op("shiftl", IMM, 2, 33), op("mod", IMM, 2, -1), op("not", REG, 3, 2), op("ret")]
seeds = {
    "loop": header() + b"".join(loop),
    "floats": header(ints=(0, 0, 0, 3000, 0, 0, 0, 0)) + b"".join(floats),
    "memory_edges": header(ints=(-1, 1048572, 0, 0, 0, 0, 0, 0)) + b"".join(memory),
    "calls": header(sp=7996) + b"".join(calls),
    "end_of_memory": header(placement=1) + b"".join(loop[:2]) + op("jmp", 0, 0, 1048570),
    "stack_full": header(sp=9990) + op("stack") + op("push", SP) + op("exit"),
}
folder = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus", "machine")
os.makedirs(folder, exist_ok=True)
for name, data in seeds.items():
    with open(os.path.join(folder, name), "wb") as out:
        out.write(data)
