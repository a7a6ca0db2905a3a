// Built by its test alone: one warning of each kind the build turns on,
// -Wall's, -Wextra's and -Wpedantic's.
struct Probe {
  int none[0];  // -Wpedantic: a zero-size array
};

int probe(int unused_parameter) {  // -Wextra
  int unused_variable = 0;         // -Wall
  return 1;
}
