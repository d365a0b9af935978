// Writes the saver's options through the real registry store, as the
// configuration pages do, so the Wine test can read their types back with
// `reg query`. Options: a few non-default values to tell them from defaults.
#include <cstdio>

#include "store/options.h"

int main() {
    lumio::Options o;
    o.priority = 128;
    o.blankTimeout = 30;
    o.speed = 7;
    o.gracePeriod = 12;
    lumio::WriteOptions(o);
    lumio::Options back;
    lumio::ReadOptions(back);
    std::printf("read back: priority=%d blankTimeout=%d speed=%d gracePeriod=%d\n", back.priority,
                back.blankTimeout, back.speed, back.gracePeriod);
    return back.priority == 128 && back.blankTimeout == 30 && back.speed == 7 && back.gracePeriod == 12 ? 0 : 1;
}
