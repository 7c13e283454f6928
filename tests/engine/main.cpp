#define DOCTEST_CONFIG_IMPLEMENT
#include "doctest.h"

#include <clocale>

// Messages come in the C locale's English, whatever the machine's.
int main(int argc, char **argv)
{
    std::setlocale(LC_ALL, "C");
    return doctest::Context(argc, argv).run();
}
