/* An empty C program: the cost of starting and ending a process that loads the C library
 * only, the floor's own start-up. */
int main(void) { return 0; }
