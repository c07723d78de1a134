// The fixed cost of starting any console program.
int main() { return 0; }
