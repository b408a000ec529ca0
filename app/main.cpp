#include "app/Options.h"
#include "app/Runner.h"
#include "platform/Http.h"

#include <iostream>
#include <string>
#include <vector>

#ifdef TOPBINS_HAS_BROWSER
#include "app/Browser.h"
#include "platform/web/Fetch.h"
#else
#include "app/Modules.h"
#endif

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    app::Options o;
    std::string err;
    if (!app::parseOptions(args, o, err)) {
        std::cerr << "topbins: " << err << "\n" << app::usage();
        return 2;
    }
    if (o.help) {
        std::cout << app::usage();
        return 0;
    }
#ifdef TOPBINS_HAS_BROWSER
    // in a page the remote settings' fetch goes through the browser (the poster uses fetch itself)
    platform::setHttpClient(platform::web::browserHttpClient());
#else
    // the collector's posts and the remote settings' fetch go through libcurl, opened by the first request
    const std::string modules = app::moduleFolder();
    platform::setHttpClient(app::moduleHttpClient(modules));
#endif
    if (o.headless)
        return app::runHeadless(o);
#if defined(TOPBINS_HAS_BROWSER)
    return app::runBrowser(o, app::browserFixedStep());
#elif defined(TOPBINS_HAS_DESKTOP)
    std::string why;
    if (auto* runDesktop = app::moduleEntry<decltype(topbinsRunDesktop)>(modules, app::kDesktopModule,
                                                                         "topbinsRunDesktop", why))
        return runDesktop(&o);
    std::cerr << "topbins: the window cannot be opened (" << why << "); running headless\n";
    return app::runHeadless(o);
#else
    std::cerr << "topbins: this build has no window; running headless\n";
    return app::runHeadless(o);
#endif
}
