// Cutting a text into words and checking and rewriting the token list
// before the tree is built.
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <typeinfo>

#include "custom_parser.h"
#include "number_text.h"
#include "parser_errors.h"
#include "unicode_text.h"

namespace vorl::expr {

namespace {

bool IsDigit(char32_t c) { return c >= U'0' && c <= U'9'; }
bool IsLowerHex(char32_t c) { return c >= U'a' && c <= U'f'; }
bool IsIdentChar(char32_t c) { return IsDigit(c) || c == U'_' || (c >= U'a' && c <= U'z'); }

// Without the characters below code 33 at either end.
std::u32string Trim(std::u32string_view s) {
  std::size_t b = 0;
  std::size_t e = s.size();
  while (b < e && s[b] < 33) ++b;
  while (e > b && s[e - 1] < 33) --e;
  return std::u32string(s.substr(b, e - b));
}

bool IsNamed(const TExprWord* w, std::u32string_view name) {
  return w && CompareNames(w->Name(), name) == 0;
}

bool IsType(const TExprWord* w, TVarType t) { return w && w->VarType() == t; }

// A numeric literal as written, not a named or folded constant.
bool IsPlainLiteral(const TExprWord& w) { return typeid(w) == typeid(TDoubleConstant); }

bool IsWhole32(double v) {
  return v == std::trunc(v) && v >= -2147483648.0 && v <= 2147483647.0;
}

}  // namespace

TExprWord* TCustomExpressionParser::StandardWord(std::u32string_view AName) const {
  return WordsList->Find(AName);
}

void TCustomExpressionParser::ScanNumber(const std::u32string& AText, std::size_t& Pos,
                                         bool Hex) const {
  const std::size_t n = AText.size();
  auto digit = [&](char32_t c) { return IsDigit(c) || (Hex && IsLowerHex(c)); };
  while (Pos < n && digit(AText[Pos])) ++Pos;
  if (Pos < n && AText[Pos] == FDecimSeparator) {
    ++Pos;
    while (Pos < n && digit(AText[Pos])) ++Pos;
  }
  // Only a lower-case e marks an exponent; 1E5 is three tokens.
  if (Pos < n && AText[Pos] == U'e') {
    ++Pos;
    if (Pos < n && (AText[Pos] == U'+' || AText[Pos] == U'-')) ++Pos;
    while (Pos < n && IsDigit(AText[Pos])) ++Pos;
  }
}

bool TCustomExpressionParser::ScanToken(const std::u32string& AText, std::size_t& Pos,
                                        std::size_t& Start, std::size_t& End,
                                        bool& IsLiteral) const {
  const std::size_t n = AText.size();
  while (Pos < n && AText[Pos] == U' ') ++Pos;
  if (Pos >= n) return false;
  Start = Pos;
  IsLiteral = false;
  const char32_t c = AText[Pos];
  auto takeIf = [&](auto pred) {
    if (Pos < n && pred(AText[Pos])) ++Pos;
  };

  if (c == FHexChar) {
    ++Pos;
    const std::size_t first = Pos;
    ScanNumber(AText, Pos, true);
    if (Pos == first) {
      while (Pos < n && IsIdentChar(AText[Pos])) ++Pos;
    } else {
      IsLiteral = true;
    }
  } else if (c == FDecimSeparator || IsDigit(c)) {
    ScanNumber(AText, Pos, false);
    if (Pos == Start) ++Pos;
    IsLiteral = true;
  } else if (c == U'\'') {
    // Up to the next lone apostrophe: a doubled one stands for one
    // apostrophe inside the text, as SQL writes it ('Vit. D''3').
    ++Pos;
    for (;;) {
      while (Pos < n && AText[Pos] != U'\'') ++Pos;
      if (Pos >= n) break;
      ++Pos;
      if (Pos >= n || AText[Pos] != U'\'') break;
      ++Pos;
    }
    IsLiteral = true;
  } else if (c == U'_' || (c >= U'a' && c <= U'z')) {
    ++Pos;
    while (Pos < n && IsIdentChar(AText[Pos])) ++Pos;
  } else if (c == U'<' || c == U'>' || c == U'=') {
    ++Pos;
    takeIf([](char32_t d) { return d == U'<' || d == U'=' || d == U'>'; });
  } else if (c == U'&' || c == U'|') {
    ++Pos;
    takeIf([c](char32_t d) { return d == c; });
  } else if (c == U':' || c == U'!') {
    ++Pos;
    takeIf([](char32_t d) { return d == U'='; });
  } else if (c == U'+' || c == U'-') {
    ++Pos;
    const std::u32string doubled(2, c);
    if (Pos < n && AText[Pos] == c && StandardWord(doubled)) ++Pos;
  } else {
    ++Pos;
  }
  End = Pos;
  return true;
}

// Names no word has, met while splitting one text. They join the word list
// together at the end: inserting each into the sorted list would shift the
// list once per name.
struct TCustomExpressionParser::TNewNames {
  struct TLess {
    bool operator()(std::u32string_view a, std::u32string_view b) const {
      return CompareNames(a, b) < 0;
    }
  };
  std::map<std::u32string_view, TGeneratedVariable*, TLess> ByName;
  std::vector<std::unique_ptr<TExprWord>> Words;

  TGeneratedVariable* Find(std::u32string_view Name) const {
    const auto at = ByName.find(Name);
    return at == ByName.end() ? nullptr : at->second;
  }
  TGeneratedVariable* Add(std::u32string Name) {
    auto w = std::make_unique<TGeneratedVariable>(std::move(Name));
    TGeneratedVariable* raw = w.get();
    Words.push_back(std::move(w));
    ByName.emplace(raw->Name(), raw);
    return raw;
  }
};

TExprWord* TCustomExpressionParser::ClassifyToken(std::u32string Token, bool IsLiteral,
                                                  TNewNames& NewNames) {
  if (!IsLiteral) {
    if (TExprWord* w = WordsList->Find(Token)) return w;
    if (TExprWord* w = NewNames.Find(Token)) return w;
    return NewNames.Add(std::move(Token));
  }
  if (Token.front() == FHexChar) {
    Token.front() = U'$';
    const auto v = ParseHex32(std::u32string_view(Token).substr(1));
    if (!v) throw EConvertError("'" + ToUtf8(Token) + "' no es un número entero válido");
    Token = ToUtf32(std::to_string(*v));
  }
  std::unique_ptr<TExprWord> w;
  if (Token.front() == U'\'')
    w = std::make_unique<TStringConstant>(Token);
  else
    w.reset(TDoubleConstant::FromText(Token, Token, FDecimSeparator));
  TExprWord* raw = w.get();
  ConstantsList->Add(w.release());
  return raw;
}

TExprCollection TCustomExpressionParser::SplitTokens(const std::u32string& AText) {
  const std::u32string text = Trim(AText);
  TExprCollection tokens(10);
  std::size_t pos = 0;
  std::size_t start = 0;
  std::size_t end = 0;
  bool literal = false;
  // The names met stay with the parser, also when a later token fails.
  TNewNames newNames;
  try {
    while (ScanToken(text, pos, start, end, literal)) {
      std::u32string token = Trim(std::u32string_view(text).substr(start, end - start));
      // A control character between tokens makes no token.
      if (token.empty()) continue;
      tokens.Add(ClassifyToken(std::move(token), literal, newNames));
    }
  } catch (...) {
    WordsList->AddAbsent(newNames.Words);
    throw;
  }
  WordsList->AddAbsent(newNames.Words);
  return tokens;
}

TExprWord* TCustomExpressionParser::BindStringArguments(TSimpleStringFunction* AFunction,
                                                        TExprWord* ALeft, TExprWord* ARight) {
  std::unique_ptr<TSimpleStringFunction> bound;
  if (AFunction->CanVary())
    bound = std::make_unique<TVaryingStringFunction>(AFunction->Name(), AFunction->Description(),
                                                     AFunction->StringFunc(), ALeft, ARight);
  else
    bound = std::make_unique<TSimpleStringFunction>(AFunction->Name(), AFunction->Description(),
                                                    AFunction->StringFunc(), ALeft, ARight);
  TExprWord* raw = bound.get();
  ConstantsList->Add(bound.release());
  return raw;
}

// Each pass reads the list once and writes what it keeps into a new one, so
// that dropping and merging tokens costs nothing per token: the time is
// linear in the length of the text.
void TCustomExpressionParser::ValidateTokens(TExprCollection& Tokens) {
  Tokens.Check();
  const int n = Tokens.Count();

  std::vector<TExprWord*> kept;
  kept.reserve(static_cast<std::size_t>(n));
  for (int r = 0; r < n;) {
    TExprWord* t = Tokens[r];
    TExprWord* prev = kept.empty() ? nullptr : kept.back();
    int after = r + 1;  // the first token not yet read

    // A run of signs where an operand is due becomes one unary sign.
    const bool unaryPlace = !prev || IsType(prev, vtComma) || IsType(prev, vtLeftBracket) ||
                            (prev->IsOper() && prev->NFunctionArg() == 2);
    if ((IsNamed(t, U"-") || IsNamed(t, U"+")) && unaryPlace) {
      int sign = IsNamed(t, U"-") ? -1 : 1;
      for (; after < n && (IsNamed(Tokens[after], U"-") || IsNamed(Tokens[after], U"+")); ++after)
        if (IsNamed(Tokens[after], U"-")) sign = -sign;
      TExprWord* unary = StandardWord(sign < 0 ? U"-@" : U"+@");
      if (!unary) RaiseSyntaxError();
      t = unary;
    }

    // Runs of "not" where an operand is due: an even run cancels out.
    if (IsNamed(t, U"not") && (!prev || IsType(prev, vtLeftBracket) || prev->IsOper())) {
      int j = r + 1;
      while (j < n && IsNamed(Tokens[j], U"not") &&
             (IsType(Tokens[j - 1], vtLeftBracket) || Tokens[j - 1]->IsOper()))
        ++j;
      after = j;
      if ((j - r) % 2 == 0) {
        if (j >= n) break;
        t = Tokens[j];
        after = j + 1;
      }
    }

    TExprWord* next = after < n ? Tokens[after] : nullptr;
    if (next && t->isVariable() && next->isVariable())
      throw EParserException(msg::Prefixed(t->NameUtf8() + msg::kTwoOperands));
    if (IsType(next, vtLeftBracket) && dynamic_cast<TGeneratedVariable*>(t))
      throw EParserException(msg::Prefixed(t->NameUtf8() + msg::kUnknownFunction));
    if (IsType(t, vtLeftBracket) && (!next || IsType(next, vtRightBracket)))
      throw EParserException(msg::Prefixed(msg::kEmptyBrackets));
    if (IsType(t, vtRightBracket) && IsType(next, vtLeftBracket))
      throw EParserException(msg::Prefixed(msg::kMissingBetweenBrackets));
    if (IsType(t, vtRightBracket) && next && next->isVariable())
      throw EParserException(msg::Prefixed(msg::kMissingAfterBracket));
    if (IsType(t, vtLeftBracket) && prev && prev->isVariable())
      throw EParserException(msg::Prefixed(msg::kMissingBeforeBracket));

    // A plain whole literal exponent takes the integer power, so that
    // negative bases work; 2^1e-3 keeps the general power.
    if (IsNamed(t, U"^") && next && IsPlainLiteral(*next) &&
        next->Name().find(FDecimSeparator) == std::u32string::npos &&
        IsWhole32(static_cast<TDoubleConstant*>(next)->Value())) {
      if (TExprWord* intPower = StandardWord(U"^@")) t = intPower;
    }
    kept.push_back(t);
    r = after;
  }

  // String arguments and string operators, from the end backwards. What is
  // done lies in `done`, last token first: done.back() follows token i.
  std::vector<TExprWord*> done;
  done.reserve(kept.size());
  auto after = [&done](std::size_t k) -> TExprWord* {
    return k <= done.size() ? done[done.size() - k] : nullptr;
  };
  int i = static_cast<int>(kept.size()) - 1;
  if (i >= 0) done.push_back(kept[static_cast<std::size_t>(i--)]);
  for (; i >= 0; --i) {
    TExprWord* t = kept[static_cast<std::size_t>(i)];
    if (IsType(t, vtString) && i >= 2) {
      if (auto* f = dynamic_cast<TSimpleStringFunction*>(kept[static_cast<std::size_t>(i - 2)])) {
        // Bound only in the exact shape f(literal) or f(literal;literal);
        // anything else would silently drop or misread an argument.
        const bool opens = IsType(kept[static_cast<std::size_t>(i - 1)], vtLeftBracket);
        if (opens && IsType(after(1), vtComma) && IsType(after(2), vtString) &&
            IsType(after(3), vtRightBracket)) {
          TExprWord* bound = BindStringArguments(f, t, after(2));
          done.resize(done.size() - 3);
          done.push_back(bound);
          i -= 2;
          continue;
        }
        if (opens && IsType(after(1), vtRightBracket)) {
          TExprWord* bound = BindStringArguments(f, t, nullptr);
          done.pop_back();
          done.push_back(bound);
          i -= 2;
          continue;
        }
      }
    }
    if (IsType(t, vtString) && IsType(after(2), vtString)) {
      auto op = std::make_unique<TLogicalStringOper>(after(1)->Name(), t, after(2));
      done.resize(done.size() - 2);
      done.push_back(op.get());
      ConstantsList->Add(op.release());
      continue;
    }
    done.push_back(t);
  }
  std::reverse(done.begin(), done.end());
  Tokens.Assign(std::move(done));
}

}  // namespace vorl::expr
