// SPDX-License-Identifier: MIT
#include "corpus.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {
// xorshift64*: the same sequence on every platform, unlike the distributions of <random>.
class Random {
public:
    explicit Random(std::uint64_t nSeed) : m_nState(nSeed) {}
    std::uint64_t Next() {
        m_nState ^= m_nState >> 12;
        m_nState ^= m_nState << 25;
        m_nState ^= m_nState >> 27;
        return m_nState * 2685821657736338717ull;
    }
    // A number from 0 to n - 1.
    int Below(int n) { return static_cast<int>((Next() >> 33) % static_cast<std::uint64_t>(n)); }
    // A number from nLow to nHigh.
    int Between(int nLow, int nHigh) { return nLow + Below(nHigh - nLow + 1); }

private:
    std::uint64_t m_nState;
};

const char* const kAsciiWords[] = {
    "alpha",   "beta",    "gamma", "delta",  "order",    "invoice", "customer", "shipping", "address",
    "street",  "city",    "north", "south",  "review",   "status",  "pending",  "closed",   "open",
    "green",   "blue",    "amber", "quick",  "brown",    "fox",     "lazy",     "dog",      "value",
    "record",  "index",   "table", "river",  "mountain", "bridge",  "harbour",  "signal",   "paper",
    "section", "chapter", "notes", "sample", "1999",     "2024",    "42",       "7.5",      "Smith",
};

// Shift_JIS words, several with a second byte that is also an ASCII byte
// (0x5C, 0x40-0x7E), and half-width katakana (single bytes 0xA1-0xDF).
const char* const kSjisWords[] = {
    "\x93\x8c\x8b\x9e",                  // 東京
    "\x91\xe5\x8d\xe3",                  // 大阪
    "\x95\x5c\x8e\xa6",                  // 表示
    "\x83\x5c\x83\x74\x83\x67",          // ソフト
    "\x94\x5c\x97\xcd",                  // 能力
    "\x93\xfa\x96\x7b\x8c\xea",          // 日本語
    "\x89\xef\x8b\x63",                  // 会議
    "\x8e\x91\x97\xbf",                  // 資料
    "\x8a\x6d\x94\x46",                  // 確認
    "\x8f\x5a\x8f\x8a",                  // 住所
    "\x93\x64\x98\x62\x94\xd4\x8d\x86",  // 電話番号
    "\x8a\x94\x8e\xae\x89\xef\x8e\xd0",  // 株式会社
    "\x89\xbf\x8a\x69",                  // 価格
    "\x90\x5c\x8d\x9e",                  // 申込
    "\x88\xea\x97\x97",                  // 一覧
    "\x8d\x5c\x90\xac",                  // 構成
    "\x97\x5c\x92\xe8",                  // 予定
    "\x8f\x5c",                          // 十
    "\xb1\xb2\xb3\xb4\xb5",              // ｱｲｳｴｵ
    "\xc3\xbd\xc4",                      // ﾃｽﾄ
    "2024",
    "15",
};
const char* const kSjisNames[] = {
    "\x8e\x52\x93\x63\x91\xbe\x98\x59",  // 山田太郎
    "\x97\xe9\x96\xd8\x89\xd4\x8e\x71",  // 鈴木花子
    "\x8d\xb2\x93\xa1\x88\xea\x98\x59",  // 佐藤一郎
};
const char* const kAsciiNames[] = {"Jane Doe", "John Smith", "Ada Lovelace"};

const char* const kEntities[] = {"&amp;", "&lt;", "&gt;", "&quot;", "&apos;"};

class Generator {
public:
    Generator(CorpusKind eKind, std::string& strOut)
        : m_random(0x9E3779B97F4A7C15ull + static_cast<std::uint64_t>(eKind)),
          m_bSjis(eKind == CorpusKind::kRecordsSjis),
          m_out(strOut) {}

    void Declaration() {
        m_out += m_bSjis ? "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\n"
                         : "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    }
    void Indent(int nLevel) { m_out.append(static_cast<std::size_t>(nLevel) * 4, ' '); }

    // Words of the corpus's language; one in nEntityEvery is an entity (0: none).
    void Text(int nMinWords, int nMaxWords, int nEntityEvery) {
        const int nWords = m_random.Between(nMinWords, nMaxWords);
        for (int i = 0; i < nWords; ++i) {
            if (i > 0) {
                Separator();
            }
            if (nEntityEvery > 0 && m_random.Below(nEntityEvery) == 0) {
                m_out += kEntities[m_random.Below(5)];
            } else {
                Word();
            }
        }
    }
    void Word() {
        if (m_bSjis) {
            m_out += kSjisWords[m_random.Below(sizeof(kSjisWords) / sizeof(kSjisWords[0]))];
        } else {
            m_out += kAsciiWords[m_random.Below(sizeof(kAsciiWords) / sizeof(kAsciiWords[0]))];
        }
    }
    void Number(int nLow, int nHigh) { m_out += std::to_string(m_random.Between(nLow, nHigh)); }
    void Serial(char chPrefix, long nSerial) {
        char szSerial[32];
        std::snprintf(szSerial, sizeof(szSerial), "%c%07ld", chPrefix, nSerial);
        m_out += szSerial;
    }
    void Attr(const char* pszName) {
        m_out += ' ';
        m_out += pszName;
        m_out += "=\"";
    }
    void EndAttr() { m_out += '"'; }

    void Record(long nSerial) {
        // Level 1: the record with 1-4 attributes.
        Indent(1);
        m_out += "<record";
        Attr("id");
        Serial('r', nSerial);
        EndAttr();
        const int nAttrs = m_random.Between(1, 4);
        if (nAttrs > 1) {
            Attr("kind");
            m_out += m_random.Below(2) ? "book" : "journal";
            EndAttr();
        }
        if (nAttrs > 2) {
            Attr("status");
            Word();
            EndAttr();
        }
        if (nAttrs > 3) {
            Attr("year");
            Number(1950, 2024);
            EndAttr();
        }
        m_out += ">\n";

        Indent(2);
        m_out += "<title lang=\"";
        m_out += m_bSjis ? "ja" : "en";
        m_out += "\">";
        Text(2, 6, 12);
        m_out += "</title>\n";

        Indent(2);
        m_out += "<author role=\"editor\"";
        if (m_random.Below(2)) {
            Attr("name");
            m_out += m_bSjis ? kSjisNames[m_random.Below(3)] : kAsciiNames[m_random.Below(3)];
            EndAttr();
        }
        m_out += '>';
        Text(1, 3, 0);
        m_out += "</author>\n";

        Indent(2);
        m_out += "<price currency=\"EUR\" tax=\"incl\">";
        Number(1, 999);
        m_out += '.';
        Number(10, 99);
        m_out += "</price>\n";

        // Levels 3 and 4: a list of 1-3 items.
        const char* pszItem = m_bSjis ? "\x95\x69\x96\xda" : "tag";  // 品目
        Indent(2);
        m_out += "<tags";
        Attr("count");
        const int nItems = m_random.Between(1, 3);
        m_out += std::to_string(nItems);
        EndAttr();
        m_out += ">\n";
        for (int i = 0; i < nItems; ++i) {
            Indent(3);
            m_out += '<';
            m_out += pszItem;
            Attr("k");
            m_out += std::to_string(i);
            EndAttr();
            m_out += '>';
            Word();
            m_out += "</";
            m_out += pszItem;
            m_out += ">\n";
        }
        Indent(2);
        m_out += "</tags>\n";

        const char* pszNote = m_bSjis ? "\x94\xf5\x8d\x6c" : "note";  // 備考
        Indent(2);
        m_out += '<';
        m_out += pszNote;
        m_out += " lang=\"x\">";
        Text(4, 16, 6);
        m_out += "</";
        m_out += pszNote;
        m_out += ">\n";

        Indent(2);
        m_out += "<flag set=\"";
        Number(0, 1);
        m_out += "\"/>\n";

        Indent(1);
        m_out += "</record>\n";
    }

    void Document(long nSerial) {
        Indent(1);
        m_out += "<document";
        Attr("id");
        Serial('d', nSerial);
        EndAttr();
        m_out += " lang=\"en\">\n";
        Indent(2);
        m_out += "<subject>";
        Text(3, 8, 0);
        m_out += "</subject>\n";
        Indent(2);
        m_out += "<body>";
        // 4 KB to 128 KB of paragraphs.
        const std::size_t nLength = (std::size_t(4096) << m_random.Below(6)) + m_random.Below(4096);
        const std::size_t nEnd = m_out.size() + nLength;
        while (m_out.size() < nEnd) {
            Text(40, 120, 50);
            m_out += ".\n";
        }
        m_out += "</body>\n";
        Indent(1);
        m_out += "</document>\n";
    }

    void Row(long nSerial) {
        Indent(1);
        m_out += "<row";
        Attr("id");
        Serial('w', nSerial);
        EndAttr();
        const int nAttrs = m_random.Between(24, 64);
        for (int i = 1; i < nAttrs; ++i) {
            char szName[8];
            std::snprintf(szName, sizeof(szName), "c%02d", i);
            Attr(szName);
            switch (m_random.Below(4)) {
                case 0:
                    Number(0, 100000);
                    break;
                case 1:
                    Text(1, 3, 8);
                    break;
                default:
                    Word();
                    break;
            }
            EndAttr();
        }
        m_out += "/>\n";
    }

    // One chain of 32 to 96 nested elements, one tag a line with no
    // indentation (the nesting, not the white space, is what it measures), a
    // word at the innermost: under the 100 levels tinyxml2 reads.
    void Chain(long nSerial) {
        const int nDepth = m_random.Between(32, 96);
        for (int i = 0; i < nDepth; ++i) {
            m_out += i == 0 ? "<chain" : "<node";
            Attr(i == 0 ? "id" : "d");
            if (i == 0) {
                Serial('c', nSerial);
            } else {
                m_out += std::to_string(i);
            }
            EndAttr();
            m_out += ">\n";
        }
        m_out += "<leaf>";
        Word();
        m_out += "</leaf>\n";
        for (int i = nDepth - 1; i > 0; --i) {
            m_out += "</node>\n";
        }
        m_out += "</chain>\n";
    }

private:
    void Separator() {
        if (!m_bSjis) {
            m_out += ' ';
        } else if (m_random.Below(6) == 0) {
            m_out += "\x81\x41";  // 、
        } else if (m_random.Below(10) == 0) {
            m_out += "\x81\x40";  // ideographic space: text, not white space
        }
    }

    Random m_random;
    bool m_bSjis;
    std::string& m_out;
};

struct KindInfo {
    CorpusKind eKind;
    const char* pszName;
    const char* pszRoot;
};
const KindInfo kKinds[] = {
    {CorpusKind::kRecords, "records", "catalog"},
    {CorpusKind::kRecordsSjis, "records-sjis", "catalog"},
    {CorpusKind::kLongText, "longtext", "archive"},
    {CorpusKind::kManyAttributes, "manyattr", "table"},
    {CorpusKind::kDeep, "deep", "tree"},
};
}  // namespace

bool ParseCorpusKind(const char* pszName, CorpusKind& eKind) {
    for (const KindInfo& info : kKinds) {
        if (std::strcmp(info.pszName, pszName) == 0) {
            eKind = info.eKind;
            return true;
        }
    }
    return false;
}

const char* CorpusKindName(CorpusKind eKind) {
    return kKinds[static_cast<int>(eKind)].pszName;
}

std::string MakeCorpus(CorpusKind eKind, std::size_t nTargetBytes) {
    const KindInfo& info = kKinds[static_cast<int>(eKind)];
    std::string strOut;
    strOut.reserve(nTargetBytes + 256 * 1024);
    Generator generator(eKind, strOut);
    generator.Declaration();
    strOut += '<';
    strOut += info.pszRoot;
    strOut += ">\n";
    const std::size_t nClosing = std::strlen(info.pszRoot) + 4;
    for (long nSerial = 1; strOut.size() + nClosing < nTargetBytes; ++nSerial) {
        switch (eKind) {
            case CorpusKind::kRecords:
            case CorpusKind::kRecordsSjis:
                generator.Record(nSerial);
                break;
            case CorpusKind::kLongText:
                generator.Document(nSerial);
                break;
            case CorpusKind::kManyAttributes:
                generator.Row(nSerial);
                break;
            case CorpusKind::kDeep:
                generator.Chain(nSerial);
                break;
        }
    }
    strOut += "</";
    strOut += info.pszRoot;
    strOut += ">\n";
    return strOut;
}
