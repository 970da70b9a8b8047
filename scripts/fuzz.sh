#!/usr/bin/env bash
# Fuzzes the expression evaluator with libFuzzer under AddressSanitizer and
# UndefinedBehaviorSanitizer for the given number of seconds (default 60).
# Exits non-zero on a build failure, crash, leak or sanitizer report.
# Usage: scripts/fuzz.sh [seconds]
set -euo pipefail
seconds=${1:-60}
root=$(cd "$(dirname "$0")/.." && pwd)
out=$root/build-fuzz
mkdir -p "$out/seeds" "$out/corpus"

clang++ -std=c++20 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all -g -O1 \
  -I"$root/expressions" -I"$root/engine" "$root"/expressions/*.cpp "$root/expressions/fuzz/expression_fuzzer.cpp" \
  -o "$out/expression_fuzzer"

# Seeds: a settings byte (bit 0 decimal comma, 1 no folding, 2 x = 0,
# 3 look-up gives NaN, 5 separators swapped) followed by the text.
n=0
seed() {
  printf "$(printf '\\%03o' "$1")%s" "$2" >"$out/seeds/seed$n"
  n=$((n + 1))
}
seed 0 "1+2*3-4/2"
seed 0 "-2^2+2^3^2*50%"
seed 1 "pot(2;0,5)+pot_entero(-8;2)"
seed 0 "E('Proteína')*x+E('Grasa','b')"
seed 2 "redondear(2.5)+truncar(-2.7)+abs(-1)"
seed 4 "ln(x)+log10(100)+logn(2,8)+exp(1)"
seed 0 "raiz(cuadrado(x))/(1-1)"
seed 0 "\$ff+1e5-nan*y"
seed 1 "(-2)^3,0+1E5"
seed 8 "E(s)+'a'*2"

"$out/expression_fuzzer" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
  "$out/corpus" "$out/seeds"
