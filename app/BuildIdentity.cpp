// The build identity, alone in its file: it changes with every edit of the tree.
#include "BuildId.h"
#include "app/Recording.h"

namespace rs {

const char* buildIdentity() {
    return ROADSIDE_BUILD_ID;
}

}  // namespace rs
