// SPDX-License-Identifier: MIT
// The tool's document: a COrvelDocument1 that counts the bytes it reads (to
// tell an empty file from a failed read), advances a progress bar with the
// bytes it reads and writes, and writes its lines to the tool's own output;
// and the reading and reporting every command shares.
#pragma once

#include <OrvelReadRecord.h>
#include <OrvelTagDocument.h>

#include <memory>
#include <string>

#include "InputFile.h"
#include "OutputFiles.h"
#include "ProgressBar.h"
#include "ToolContext.h"

class CToolDocument : public COrvelDocument1 {
public:
    // Replaces only ReadFileData and WriteFileLineData: reads and writes keep
    // the document's own routes. Its reads record what the tree does not show.
    CToolDocument() {
        KeepOwnSteps(OWN_READ_STEPS | OWN_WRITE_STEPS);
        OrvelRecordReads(this, &m_record);
    }
    // Bytes given to ReadFileData's callers since construction.
    long long BytesRead() const { return m_nBytesRead; }
    // The lines that the file form of the tree gives (one a tag, one more the
    // end tag of each element with children), for the share its progress bar
    // shows: as its reads counted them.
    long long LineCount() const { return m_nTakenLines + m_record.nTags + m_record.nParents; }
    // A tree made from source's (a conversion) takes source's bytes, which
    // decide whether its write shows a progress bar, and its line count.
    void TakeSizesOf(const CToolDocument& source) {
        m_nBytesRead = source.m_nBytesRead;
        m_nTakenLines = source.LineCount();
    }
    // What its reads met that the tree does not show (OrvelReadRecord.h).
    const stOrvelReadRecord& ReadRecord() const { return m_record; }
    // The following reads keep no tree (a check), or keep the offset of each tag (a conversion).
    void ReadWithoutTree() { OrvelReadWithoutTree(this, 1); }
    void KeepTagStarts() { m_record.bTagStarts = true; }
    // The bar that the following reads or writes advance; null for none.
    void SetProgress(CProgressBar* pProgress) { m_pProgress = pProgress; }
    // Where WriteFile's lines go: the tool's output, whose error the tool
    // reports in the system's words; null for the file WriteFile opened.
    void SetOutput(CToolOutput* pOutput) { m_pOutput = pOutput; }

protected:
    int ReadFileData(int nSize) override;
    int WriteFileLineData(const char* pszLine) override;

private:
    long long m_nBytesRead = 0;
    long long m_nTakenLines = 0;
    stOrvelReadRecord m_record;
    CProgressBar* m_pProgress = nullptr;
    CToolOutput* m_pOutput = nullptr;
};

// Gives back the reference of a library object.
struct CReleaseObject {
    void operator()(CVornBaseClass* pObject) const { pObject->Release(); }
};
using CToolDocumentPtr = std::unique_ptr<CToolDocument, CReleaseObject>;
using CTagPtr = std::unique_ptr<COrvelTag1, CReleaseObject>;

// A new document, initialized with the context's name comparison.
CToolDocumentPtr NewToolDocument(const CToolContext& context);

// Reads the file into the document, with a progress bar for a large file:
// true when every tag was read. Tags read before a failure stay in the tree.
bool ReadToolDocument(const CToolContext& context, CToolDocument& doc, const CInputFile& file);

// Reports why the read of the file failed and returns the exit status: 1 for a
// markup error or an empty file, 2 when the file could not be read.
int ReportReadFailure(const CToolContext& context, const CToolDocument& doc, const CInputFile& file);

// How ReadInputDocument reads.
enum EReadAs {
    kReadTree,             // the whole tree
    kReadWithoutTree,      // no tree: the record only (check)
    kReadTreeAndTagStarts  // the whole tree, with each tag's offset in the record (convert)
};

// A new document holding the file, read whole; null after a failure, which is
// reported, with its exit status in nStatus.
CToolDocumentPtr ReadInputDocument(const CToolContext& context, const CInputFile& file, int& nStatus,
                                   EReadAs eReadAs = kReadTree);

// Reports the document's last report as "LABEL:LINE:COLUMN: CODE MESSAGE"
// (position and code only when it has them), as "LABEL: REASON: CODE MESSAGE"
// when the system's reason is given, and returns its exit status: 1 for a markup error, 2 for a
// file, memory or other failure.
int ReportDocumentFailure(const CToolContext& context, const COrvelDocument1& doc, const char* pszLabel,
                          const std::string& strReason = std::string());

// Prints "LABEL: TEXT" on standard error unless quiet. TEXT is the tool's own (ASCII).
void ReportToolFailure(const CToolContext& context, const char* pszLabel, const std::string& strText);
// Prints "LABEL: WHAT: <the system's text for errno>" unless quiet.
void ReportSystemFailure(const CToolContext& context, const char* pszLabel, const char* pszWhat);
// Prints "LABEL: write failed: <the system's text for nError>" unless quiet:
// the one wording of every failed write. Returns 2.
int ReportWriteFailure(const CToolContext& context, const char* pszLabel, int nError);
