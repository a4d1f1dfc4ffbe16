// Prints the transition table of the effects processor as Markdown, for the README.
#include "effects/TransitionCatalogue.h"

#include <cstdio>

int main()
{
    std::fputs(TransitionTableMarkdown().c_str(), stdout);
    return 0;
}
