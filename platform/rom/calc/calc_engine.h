// The calculator's arithmetic: a four-function pocket calculator that keeps
// its display as text.
//
// Operators chain from left to right without precedence (12 + 3 × 2 = 30),
// as on a pocket calculator; "=" repeated repeats the last operation.
#pragma once

#include <string>

namespace kp::rom {

class CalcEngine {
 public:
  enum class Op { None, Add, Subtract, Multiply, Divide };

  // What the display shows: "0", "12.5", "-3", "Error".
  const std::u16string& display() const { return display_; }
  bool in_error() const { return error_; }

  void digit(int d);  // 0..9; others are ignored
  void point();
  void op(Op o);
  void equals();
  void clear();          // C: everything
  void backspace();      // removes the last typed character of the entry
  void negate();         // +/-

  // A key typed on the keyboard or the input panel: digits, ".", ",",
  // "+", "-", "*", "x", "/", "=", Enter, Escape, "c", Backspace. False when
  // the character means nothing to the calculator.
  bool key(char16_t ch);

  // Longest entry, in digits.
  static constexpr int kMaxDigits = 12;

 private:
  double entry_value() const;
  void show(double value);
  double apply(Op o, double left, double right, bool& ok) const;

  std::u16string display_ = u"0";
  double accumulator_ = 0;
  Op pending_ = Op::None;
  // The display holds a result: the next digit starts a new entry.
  bool fresh_ = true;
  // An operator was pressed and no digit since: a second operator replaces it.
  bool operator_last_ = false;
  Op last_op_ = Op::None;  // for a repeated "="
  double last_operand_ = 0;
  bool error_ = false;
};

}  // namespace kp::rom
