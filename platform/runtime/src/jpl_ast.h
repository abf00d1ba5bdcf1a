// The procedure language's syntax tree.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "jpl_value.h"

namespace runtime::jpl {

struct Expr;
using ExprPtr = std::unique_ptr<Expr>;

struct Expr {
  enum class Kind { Literal, Variable, Occurrence, Call, Unary, Binary };
  Kind kind = Kind::Literal;
  int line = 0;
  Value literal;
  std::string name;           // variable, function or operator
  std::vector<ExprPtr> args;  // call arguments; operands; the occurrence number
  int height = 1;             // levels of the tree from here down (1: no operands)
};

struct Target {  // left side of an assignment, or a receive item
  std::string name;
  ExprPtr occurrence;  // null: no subscript
};

struct Stmt;
using Block = std::vector<std::unique_ptr<Stmt>>;

struct Declaration {
  std::string name;
  ExprPtr initial;  // may be null
};

struct Stmt {
  enum class Kind {
    Vars, Global, Assign, If, While, Break, Continue, Return, Call,
    Print, Message, ErrorMessage, OpenScreen, OpenWindow, CloseWindow, Receive, Exit
  };
  Kind kind = Kind::Call;
  int line = 0;
  std::vector<Declaration> declarations;          // vars, global
  Target target;                                   // assign
  ExprPtr value;                                   // assign, return, print, message, screen, exit, call
  std::vector<std::pair<ExprPtr, Block>> branches; // if / elseif; while uses branches[0]
  Block otherwise;                                 // else
  std::vector<Target> targets;                     // receive
};

struct Procedure {
  std::string name;
  std::vector<std::string> parameters;
  Block body;
  std::string file;
  int line = 0;
};

// Every procedure of an application, by name.
using Program = std::map<std::string, std::shared_ptr<const Procedure>>;

}  // namespace runtime::jpl
