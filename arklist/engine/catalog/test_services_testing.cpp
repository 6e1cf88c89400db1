#include "arklist/engine/catalog/test_services_testing.h"

namespace testkit {

// The result holds pointers into this object and to `library`, so both must outlive the Program
// that uses them.
ProgramServices TestServices::For(const BvApi& library, Frontend* front) {
    return {.frontend = front != nullptr ? front : &frontend,
            .boxes = &boxes,
            .ending = &ending,
            .events = &events,
            .pointer = &pointer,
            .bvapi = &library};
}

void FreeStores(Program& p) {
    const BvApi* api = p.services.bvapi;
    // Calls the library directly instead of FreeMBA, so a refused free cannot show a report or end
    // the program during cleanup.
    if (api == nullptr || api->MEMORYBLOCKFREE == nullptr) return;
    for (MBAControl* store : {&p.catalog.zrMBA, &p.catalog.zrtMBA})
        if (store->hBlock != 0) api->MEMORYBLOCKFREE(store);
}

}  // namespace testkit
