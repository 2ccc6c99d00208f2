/*
 * A pocket calculator's state machine, fed by keys and read through its display text. The display
 * doubles as the operand being typed: entry_value parses it, and show writes results back.
 * Operators work strictly left to right, with accumulator_ holding the left side and pending_ the
 * operator waiting for its right side. fresh_ means the next digit starts a new number,
 * operator_last_ that no right operand has been entered yet. After an error, operators and equals
 * are ignored until a digit, point, backspace or clear resets the engine.
 */
#include "rom/calc/calc_engine.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "base/text.h"

namespace kp::rom {

namespace {

// Signs and points do not count towards the digit limit.
int digit_count(const std::u16string& s) {
  int n = 0;
  for (char16_t c : s)
    if (c >= u'0' && c <= u'9') ++n;
  return n;
}

}  // namespace

void CalcEngine::digit(int d) {
  if (d < 0 || d > 9) return;
  if (error_) clear();
  if (fresh_) {
    display_ = u"0";
    fresh_ = false;
  }
  operator_last_ = false;
  if (digit_count(display_) >= kMaxDigits) return;
  const char16_t c = static_cast<char16_t>(u'0' + d);
  // Replaces a lone zero, so "0" then 7 gives "7". "-0" can arise from "0." by negating and
  // deleting the point; 7 then gives "-7".
  if (display_ == u"0")
    display_ = std::u16string(1, c);
  else if (display_ == u"-0")
    display_ = std::u16string(u"-") + c;
  else
    display_ += c;
}

void CalcEngine::point() {
  if (error_) clear();
  if (fresh_) {
    display_ = u"0.";
    fresh_ = false;
  } else if (display_.find(u'.') == std::u16string::npos) {
    // No digit could follow a point added at the limit.
    if (digit_count(display_) >= kMaxDigits) return;
    display_ += u'.';
  }
  operator_last_ = false;
}

void CalcEngine::op(Op o) {
  if (error_ || o == Op::None) return;
  // A second operator in a row replaces the first: "5 + *" leaves just the multiplication pending.
  if (operator_last_) {
    pending_ = o;
    return;
  }
  // Finishes the earlier operation first: in "2 + 3 * 4 =", the times key shows 5 and equals gives
  // 20.
  if (pending_ != Op::None) {
    bool ok = true;
    const double result = apply(pending_, accumulator_, entry_value(), ok);
    if (!ok) {
      show(NAN);
      return;
    }
    accumulator_ = result;
    show(result);
  } else {
    accumulator_ = entry_value();
  }
  pending_ = o;
  fresh_ = true;
  operator_last_ = true;
}

void CalcEngine::equals() {
  if (error_) return;
  bool ok = true;
  double result = entry_value();
  if (pending_ != Op::None) {
    // "5 + =" takes the left operand again, as pocket calculators do.
    const double right = operator_last_ ? accumulator_ : entry_value();
    result = apply(pending_, accumulator_, right, ok);
    // Remembered so that a further equals repeats the step: "2 + 3 =" gives 5, and the next equals
    // 8.
    last_op_ = pending_;
    last_operand_ = right;
    pending_ = Op::None;
  } else if (last_op_ != Op::None) {
    // Starts from the displayed number, so after "2 + 3 =" typing 7 and equals gives 10.
    result = apply(last_op_, entry_value(), last_operand_, ok);
  }
  operator_last_ = false;
  if (!ok) {
    show(NAN);
    return;
  }
  accumulator_ = result;
  show(result);
}

// Assigning a new object resets the remembered operation along with the entry and error state.
void CalcEngine::clear() { *this = CalcEngine(); }

void CalcEngine::backspace() {
  if (error_) {
    clear();
    return;
  }
  if (fresh_) return;  // a result is not edited
  // The entry is never empty here; when its last digit goes, with or without a sign, it becomes
  // "0" so that it still parses.
  display_.pop_back();
  if (display_.empty() || display_ == u"-") display_ = u"0";
}

// Works on the text, so a half-typed entry such as "2." keeps its point. fresh_ is left alone:
// after a negated result the next digit still starts a new number.
void CalcEngine::negate() {
  if (error_ || display_ == u"0") return;
  if (display_.front() == u'-')
    display_.erase(0, 1);
  else
    display_.insert(0, 1, u'-');
  // A number negated right after an operator becomes the right operand: "5 +", negate, equals
  // gives 5 + -5 = 0.
  operator_last_ = false;
}

// The result tells whether the character belongs to the calculator, not whether it changed
// anything; a second point still returns true.
bool CalcEngine::key(char16_t ch) {
  if (ch >= u'0' && ch <= u'9') {
    digit(ch - u'0');
  } else {
    switch (ch) {
      case u'.':
      case u',':
        point();
        break;
      case u'+':
        op(Op::Add);
        break;
      case u'-':
        op(Op::Subtract);
        break;
      case u'*':
      case u'x':
      case u'X':
        op(Op::Multiply);
        break;
      case u'/':
        op(Op::Divide);
        break;
      case u'=':
      case u'\r':
        equals();
        break;
      case 0x1B:
      case u'c':
      case u'C':
        clear();
        break;
      case u'\b':
        backspace();
        break;
      default:
        return false;
    }
  }
  return true;
}

double CalcEngine::entry_value() const {
  const std::string s = text::to_utf8(display_);
  return std::strtod(s.c_str(), nullptr);
}

// Any value that is not finite puts the engine into its error state, which is why callers pass NAN
// to report a failure.
void CalcEngine::show(double value) {
  fresh_ = true;
  if (!std::isfinite(value)) {
    error_ = true;
    display_ = u"Error";
    pending_ = Op::None;
    return;
  }
  if (value == 0) value = 0;  // no "-0"
  char buf[40];
  // The g format drops trailing zeros and may use an exponent, which entry_value can read back.
  std::snprintf(buf, sizeof buf, "%.*g", kMaxDigits, value);
  display_ = text::from_utf8(buf);
}

double CalcEngine::apply(Op o, double left, double right, bool& ok) const {
  double r = right;
  switch (o) {
    case Op::Add:
      r = left + right;
      break;
    case Op::Subtract:
      r = left - right;
      break;
    case Op::Multiply:
      r = left * right;
      break;
    case Op::Divide:
      // Tested beforehand, so that dividing by zero is reported through ok.
      if (right == 0) {
        ok = false;
        return 0;
      }
      r = left / right;
      break;
    case Op::None:
      break;
  }
  // Catches overflow as well: 1e308 * 10 is infinite and becomes an error.
  ok = std::isfinite(r);
  return r;
}

}  // namespace kp::rom
