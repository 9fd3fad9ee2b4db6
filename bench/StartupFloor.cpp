// The floor the game's start-up is measured against: a program that does nothing, linked to the
// same libraries as the game, so the dynamic loader does the same work for both.
int main() {
    return 0;
}
