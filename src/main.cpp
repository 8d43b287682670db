#include "app/entry.h"

int main(int argc, char** argv) { return quorvenex::Main(argc, argv); }
