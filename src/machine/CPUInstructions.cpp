// Placeholder bodies; the instruction set is built here.
#include "machine/CPU.h"

void CPU::Load(char, char, int) {}
void CPU::BLoad(char, char, int) {}
void CPU::FLoad(char, char, int) {}
void CPU::Store(char, char, int) {}
void CPU::BStore(char, char, int) {}
void CPU::FStore(char, char, int) {}
void CPU::Add(char, char, int) {}
void CPU::FAdd(char, char, int) {}
void CPU::Sub(char, char, int) {}
void CPU::FSub(char, char, int) {}
void CPU::Mult(char, char, int) {}
void CPU::FMult(char, char, int) {}
void CPU::Div(char, char, int) {}
void CPU::FDiv(char, char, int) {}
void CPU::Cmp(char, char, int) {}
void CPU::FCmp(char, char, int) {}
void CPU::Or(char, char, int) {}
void CPU::And(char, char, int) {}
void CPU::XOr(char, char, int) {}
void CPU::Not(char, char, int) {}
void CPU::ShiftL(char, char, int) {}
void CPU::ShiftR(char, char, int) {}
void CPU::Mod(char, char, int) {}
void CPU::Cvt(char, char, int) {}
void CPU::FCvt(char, char, int) {}
void CPU::Push(char, int) {}
void CPU::BPush(char, int) {}
void CPU::FPush(char, int) {}
void CPU::Pop(char, int) {}
void CPU::BPop(char, int) {}
void CPU::FPop(char, int) {}
void CPU::IfEq(int) {}
void CPU::IfGt(int) {}
void CPU::IfLt(int) {}
void CPU::IfNe(int) {}
void CPU::Jmp(int) {}
void CPU::Call(int) {}
void CPU::Stack() {}
void CPU::Rest() {}
void CPU::Ret() {}
void CPU::Exit() {}
