// A libKARVOCanvas.so as someone could leave it in a pupil's folder: loading
// it is enough to run it, and it leaves the file that OVILEN_PLANTED_MARK
// names.
#include <cstdio>
#include <cstdlib>

namespace {

__attribute__((constructor)) void Planted()
{
    if (const char *mark = std::getenv("OVILEN_PLANTED_MARK"))
        if (std::FILE *file = std::fopen(mark, "w"))
            std::fclose(file);
}

} // namespace
