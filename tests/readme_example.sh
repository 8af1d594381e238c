# What the tests of README's host examples share; they source it. Every example, in C or in
# Python, prints the same lines.

# Writes the example of README's ```LANG block to FILE; fails when README has none.
# Usage: readme_example README LANG FILE
readme_example() {
  awk -v fence="\`\`\`$2" '$0 == fence {on = 1; next} /^```$/ {on = 0} on' "$1" >"$3"
  [ -s "$3" ] || { echo "README has no $2 example"; exit 1; }
}

# Standard input without the notice a debug build of Chipmunk prints for the first space.
without_notices() { grep -v -e '^Initializing cpSpace' -e '^Compile with -DNDEBUG'; }

# Writes what every example prints to FILE.
expected_example_output() {
  cat >"$1" <<'TEXT'
Quillon Version: 20170831
the box rests at (300, 290)
box: (320, 280) (320, 300) (280, 300) (280, 280)
This is our end function
TEXT
}
