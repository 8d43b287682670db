// The least a program linked to Qt Core can cost: it loads Qt Core and its libraries, calls
// one function so that the link is kept, and ends. With an empty C program beside it,
// cli_bench shows what loading Qt Core alone adds to a run.
#include <QtGlobal>

int main() { return qVersion()[0] == '6' ? 0 : 1; }
