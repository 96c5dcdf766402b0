// vaultcopy: backs up and restores the companies of an installation (being built).
int main() { return 0; }
