// Control-flow code blocks: running a block list and passing break and return outwards.
#include <cstdlib>
#include <new>

#include "interp/diag.h"
#include "interp/exec.h"

namespace interp {

namespace {

ExecReturn g_done;  // the result of a taken branch with nothing in it

ExecReturn* Done() {
  g_done = ExecReturn{};
  return &g_done;
}

bool IsTrue(const ExecReturn* r) { return r->value.i != 0; }  // the 8 bytes, as recorded

// An if / else if / else chain starting at b.
ExecReturn* RunChain(CodeBlock* b, bool* failed) {
  *failed = false;
  if (b->code != nullptr) {
    ExecReturn* t = ExecuteCode(b->code);
    if (t == nullptr) {
      ErrorPrint("in if-elseif-else codeblock");
      *failed = true;
      return nullptr;
    }
    if (!IsTrue(t)) {
      if (b->elseLink == nullptr) return nullptr;
      ExecReturn* r = RunChain(b->elseLink, failed);
      if (*failed) ErrorPrint("in else-elseif() block");
      return r;
    }
  }
  if (b->body == nullptr) return Done();
  ExecReturn* r = ExecuteBlock(b->body);
  if (r == nullptr) {
    ErrorPrint("in if() block");
    *failed = true;
  }
  return r;
}

}  // namespace

CodeBlock* CreateCodeBlock(int kind) {
  CodeBlock* b = new (std::nothrow) CodeBlock();
  if (b == nullptr) InterpFault("malloc failed for AnyBlock in CompileCodeBlock()");
  b->kind = kind;
  return b;
}

ExecReturn* ExecuteBlock(CodeBlock* list) {
  if (list == nullptr) return nullptr;
  ExecReturn* last = Done();
  for (CodeBlock* b = list; b != nullptr; b = b->next) {
    switch (b->kind) {
      case BK_EMPTY:
        break;
      case BK_STATEMENT: {
        ExecReturn* r = ExecuteCode(b->code);
        if (r == nullptr) {
          ErrorPrint("abnormal termination in codeblock");
          return nullptr;
        }
        last = r;
        if (r->status != 0) return r;
        break;
      }
      case BK_IF: case BK_ELSEIF: case BK_ELSE: {
        bool failed;
        ExecReturn* r = RunChain(b, &failed);
        if (failed) return nullptr;
        if (r != nullptr) {
          last = r;
          if (r->status != 0) return r;
        }
        break;
      }
      case BK_FOR: {
        for (CodeBlock* s = b->init; s != nullptr; s = s->next)
          if (ExecuteCode(s->code) == nullptr) {
            ErrorPrint("in for() initialization statement(s)");
            return nullptr;
          }
        for (;;) {
          ExecReturn* t = ExecuteCode(b->code);
          if (t == nullptr) return nullptr;
          if (!IsTrue(t)) break;
          if (b->body != nullptr) {
            ExecReturn* r = ExecuteBlock(b->body);
            if (r == nullptr) {
              ErrorPrint("in for() body");
              return nullptr;
            }
            if (r->status == 2) {
              r->status = 0;
              last = r;
              break;
            }
            if (r->status == 3) return r;
          }
          for (CodeBlock* s = b->post; s != nullptr; s = s->next)
            if (ExecuteCode(s->code) == nullptr) {
              ErrorPrint("in for() post statement(s)");
              return nullptr;
            }
        }
        last = Done();
        break;
      }
      case BK_WHILE: {
        for (;;) {
          ExecReturn* t = ExecuteCode(b->code);
          if (t == nullptr) {
            ErrorPrint("in while() test");
            return nullptr;
          }
          if (!IsTrue(t)) break;
          if (b->body != nullptr) {
            ExecReturn* r = ExecuteBlock(b->body);
            if (r == nullptr) {
              ErrorPrint("in while() block");
              return nullptr;
            }
            if (r->status == 2) {
              r->status = 0;
              break;
            }
            if (r->status == 3) return r;
          }
        }
        last = Done();
        break;
      }
      default:
        break;
    }
  }
  return last;
}

void FreeCodeBlocks(CodeBlock* list) {
  while (list != nullptr) {
    CodeBlock* next = list->next;
    FreeCompile(list->code);
    FreeCodeBlocks(list->body);
    FreeCodeBlocks(list->elseLink);
    FreeCodeBlocks(list->init);
    FreeCodeBlocks(list->post);
    delete list;
    list = next;
  }
}

}  // namespace interp
