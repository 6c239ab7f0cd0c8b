// The libraries of this build: OrvelTag and the peers that CMake found.
#include "peer.h"

std::unique_ptr<Peer> MakePugixmlPeer();
std::unique_ptr<Peer> MakeRapidxmlPeer();
std::unique_ptr<Peer> MakeTinyxml2Peer();
std::unique_ptr<Peer> MakeLibxml2Peer();

std::vector<std::unique_ptr<Peer>> MakePeers() {
    std::vector<std::unique_ptr<Peer>> peers;
    peers.push_back(MakeOrvelTagPeer());
#if defined(ORVEL_BENCH_HAVE_PUGIXML)
    peers.push_back(MakePugixmlPeer());
#endif
#if defined(ORVEL_BENCH_HAVE_RAPIDXML)
    peers.push_back(MakeRapidxmlPeer());
#endif
#if defined(ORVEL_BENCH_HAVE_TINYXML2)
    peers.push_back(MakeTinyxml2Peer());
#endif
#if defined(ORVEL_BENCH_HAVE_LIBXML2)
    peers.push_back(MakeLibxml2Peer());
#endif
    return peers;
}
