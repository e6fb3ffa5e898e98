#!/usr/bin/env python3
"""Writes the journal fuzz target's seed inputs into fuzz/corpus/journal/: a ring size byte, a
program (seven bytes an instruction: its place in the table, the scheme, the register and the
value), then actions: steps, edits and Backs."""
import os
import struct

INDEX = {name: n for n, name in enumerate(
    "load bload fload store bstore fstore add fadd sub fsub mult fmult div fdiv cmp fcmp ifeq ifgt"
    " iflt ifne push bpush fpush pop bpop fpop stack rest jmp call ret end exit or and xor not"
    " shiftl shiftr mod cvt fcvt".split())}
IMM, REG, DIR, REGIND = 0, 2, 3, 5
ORIGIN = 10000


def op(name, scheme=0, reg=0, value=0):
    return struct.pack("<BBBi", INDEX[name], scheme, reg, value)


def program(*instructions):
    return bytes([len(instructions) - 1]) + b"".join(instructions)


def steps(count):
    return bytes([0, count - 1])


def edit(length, address, fill):
    return bytes([0x82]) + struct.pack("<HIB", length - 1, address, fill)


def small_edit_of_program(offset, length, fill):
    return bytes([0x42 | offset & 0x3c, length - 1]) + struct.pack("<IB", 0, fill)


def back(count):
    return bytes([3, count - 1])


seeds = {
    "counting": bytes([0]) + program(op("add", IMM, 0, 1), op("jmp", DIR, 0, ORIGIN)) +
    steps(64) * 40 + edit(3000, 20000, 7) + back(32) + steps(10) +
    small_edit_of_program(0, 4, 0) + back(5) + edit(65536, 100000, 1) + steps(3) + back(9),
    "stack": bytes([5]) + program(op("stack"), op("add", IMM, 1, 4), op("rest"),
                                  op("push", REG, 0, 0), op("store", REGIND, 0, 1),
                                  op("jmp", DIR, 0, ORIGIN)) +
    steps(64) * 12 + back(20) + steps(50) + edit(1500, 2000, 9) + steps(64) * 4 + back(32) * 3,
    "far": bytes([1]) + program(op("add", IMM, 0, 1), op("div", IMM, 0, 0),
                                op("jmp", DIR | 0x80, 0, 5000000)) +
    steps(20) + back(4) + steps(64) * 10 + back(32),
}
folder = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus", "journal")
os.makedirs(folder, exist_ok=True)
for name, data in seeds.items():
    with open(os.path.join(folder, name), "wb") as out:
        out.write(data)
