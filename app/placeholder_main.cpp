/*
 * Prints a Latin-1 notice and exits with success.
 */
#include <cstdio>

int main() {
    std::puts("Fr\xE5ga Pellvik is being built; the game is not playable yet.");
    return 0;
}
