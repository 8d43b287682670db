#include "wiring/program.h"

int main(int argc, char** argv) { return quorvenex::Main(argc, argv); }
