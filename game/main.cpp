#include <cstdio>

int main()
{
    std::puts("orvel: nothing to show yet");
    return 0;
}
