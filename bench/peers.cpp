// SPDX-License-Identifier: MIT
// The libraries of this build: OrvelTag, OrvelTag through its C++ layer, and
// the peers that CMake found.
#include "peer.h"

std::unique_ptr<Peer> MakeOrvelTagLayerPeer();
// OrvelTag's parallel read (SetReadThreads) at 2, 4 or 8 threads.
std::unique_ptr<Peer> MakeOrvelTagThreadsPeer(int nThreads);
std::unique_ptr<Peer> MakePugixmlPeer();
std::unique_ptr<Peer> MakeRapidxmlPeer();
std::unique_ptr<Peer> MakeTinyxml2Peer();
std::unique_ptr<Peer> MakeLibxml2Peer();

namespace {
struct PeerMaker {
    const char* pszName;
    std::unique_ptr<Peer> (*pfnMake)();
    bool bThreads;  // an OrvelTag that reads on several threads
};

const PeerMaker kMakers[] = {
    {"OrvelTag", MakeOrvelTagPeer, false},
    {"OrvelTag 2 threads", [] { return MakeOrvelTagThreadsPeer(2); }, true},
    {"OrvelTag 4 threads", [] { return MakeOrvelTagThreadsPeer(4); }, true},
    {"OrvelTag 8 threads", [] { return MakeOrvelTagThreadsPeer(8); }, true},
    {"OrvelTag C++", MakeOrvelTagLayerPeer, false},
#if defined(ORVEL_BENCH_HAVE_PUGIXML)
    {"pugixml", MakePugixmlPeer, false},
#endif
#if defined(ORVEL_BENCH_HAVE_RAPIDXML)
    {"RapidXML", MakeRapidxmlPeer, false},
#endif
#if defined(ORVEL_BENCH_HAVE_TINYXML2)
    {"tinyxml2", MakeTinyxml2Peer, false},
#endif
#if defined(ORVEL_BENCH_HAVE_LIBXML2)
    {"libxml2", MakeLibxml2Peer, false},
#endif
};
}  // namespace

std::vector<std::unique_ptr<Peer>> MakePeers(bool bThreads) {
    std::vector<std::unique_ptr<Peer>> peers;
    for (const PeerMaker& maker : kMakers) {
        if (maker.bThreads && !bThreads) {
            continue;
        }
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
