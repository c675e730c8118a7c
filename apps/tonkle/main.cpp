// Placeholder entry point; replaced by the demo below once the kernel is in.
int main() { return 0; }
