// The libraries of this build: OrvelTag, OrvelTag through its C++ layer, and
// the peers that CMake found.
#include "peer.h"

// These can be declared even for a library that is absent: only the makers named in kMakers are
// referenced and so need a definition.
std::unique_ptr<Peer> MakeOrvelTagLayerPeer();
std::unique_ptr<Peer> MakePugixmlPeer();
std::unique_ptr<Peer> MakeRapidxmlPeer();
std::unique_ptr<Peer> MakeTinyxml2Peer();
std::unique_ptr<Peer> MakeLibxml2Peer();

namespace {
// Keeping the name beside the maker lets MakePeer find a library without constructing the others.
struct PeerMaker {
    const char* pszName;
    std::unique_ptr<Peer> (*pfnMake)();
};

// The order here is the order of MakePeers, so OrvelTag has to stay first. Each name repeats what
// the peer's Name() returns.
const PeerMaker kMakers[] = {
    {"OrvelTag", MakeOrvelTagPeer}, {"OrvelTag C++", MakeOrvelTagLayerPeer},
#if defined(ORVEL_BENCH_HAVE_PUGIXML)
    {"pugixml", MakePugixmlPeer},
#endif
#if defined(ORVEL_BENCH_HAVE_RAPIDXML)
    {"RapidXML", MakeRapidxmlPeer},
#endif
#if defined(ORVEL_BENCH_HAVE_TINYXML2)
    {"tinyxml2", MakeTinyxml2Peer},
#endif
#if defined(ORVEL_BENCH_HAVE_LIBXML2)
    {"libxml2", MakeLibxml2Peer},
#endif
};
}  // namespace

std::vector<std::unique_ptr<Peer>> MakePeers() {
    std::vector<std::unique_ptr<Peer>> peers;
    for (const PeerMaker& maker : kMakers) {
        peers.push_back(maker.pfnMake());
    }
    return peers;
}

std::unique_ptr<Peer> MakePeer(const std::string& strName) {
    for (const PeerMaker& maker : kMakers) {
        // The match is exact, including case: "rapidxml" finds nothing.
        if (strName == maker.pszName) {
            return maker.pfnMake();
        }
    }
    return nullptr;
}
