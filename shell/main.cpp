/*
 * Entry point: the process exits with RunGame's result.
 */
#include "shell/shell.h"

int main() { return RunGame(); }
