#include "app/font_warm_up.h"

#if PALORA_HAS_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

FontWarmUp::FontWarmUp()
{
#if PALORA_HAS_FONTCONFIG
    // The toolkit would load the same configuration on the first text measured.
    _thread = std::thread([] { FcInit(); });
#endif
}

FontWarmUp::~FontWarmUp()
{
    finish();
}

void FontWarmUp::finish()
{
    if (_thread.joinable())
        _thread.join();
}
