// SPDX-License-Identifier: MIT
#include "OrvelMessages.h"

// Keeps the report texts as one constant table and hands out its rows by reference. An
// OrvelMessageId serves directly as the row index, so the rows and the enumerators must stay in
// the same order. The texts are literals, so pointers taken from a row stay valid for the whole
// run.
const char* const kOrvelComponent = "VornTagDocument";
const char* const kOrvelSourceDocument = "OrvelDocument";
const char* const kOrvelSourceTag = "OrvelTag";

namespace {
// A row added or moved without the same change in the enum shifts the ids after it to other texts.
// The compiler refuses too many rows, but with one too few the last row is left with null
// pointers.
const OrvelMessage g_messages[ORVEL_MSG_COUNT] = {
    {"ECT010", "ファイル名を正しく指定してください。", "no file name given"},
    {"ECT020", "ファイルが見つかりません。", "cannot open the file for reading"},
    {"ECT030", "ファイルオープンに失敗しました。", "cannot open the file for writing"},
    {"ECT100", "開始タグの「>」が見つからない、または「>」の前に「<」があります。",
     "no '>' ends the start tag, or a '<' comes before it"},
    {"ECT110", "終了タグが見つかりません。", "no end tag"},
    {"ECT120", "終了タグの「>」が見つかりません。", "no '>' ends the end tag"},
    {"ECT130", "終了タグの名前が開始タグと一致しません。", "the end tag's name differs from the start tag's"},
    {"ECT140", "制御タグの「?>」が見つかりません。", "no '?>' ends the control tag"},
    {"ECT150", "コメントタグの「-->」が見つかりません。", "no '-->' ends the comment tag"},
    {"ECT160", "開始タグが見つかりません。", "no start tag"},
    {"ECT170", "無効なタグが見つかりました。", "invalid tag"},
    {"ECT200", "タグ属性の値が、「'」または「\"」で始まっていません。",
     "an attribute value does not begin with ' or \""},
    {"ECT210", "タグ属性の値が、「'」または「\"」で終わっていません。",
     "an attribute value does not end with ' or \""},
    {"ECT220", "タグ属性の値終了の「'」または「\"」の後に空白・タグ終了以外の文字があります。",
     "after an attribute value's closing quote comes neither a space nor the tag's end"},
    {"ECT230", "無効なタグ属性が見つかりました。", "invalid attribute"},
    {"ECT240", "タグの入れ子が深すぎます。", "tags nested too deeply"},
    {"ECT250", "ファイルにNUL文字(0x00)が含まれています。", "the file contains a NUL byte (0x00)"},
    {"ECT260", "データが大きすぎます。", "the data is too large"},
    {"ECT270", "ドキュメントの読み込み中または書き込み中には実行できません。",
     "not possible while the document is being read or written"},
    {nullptr, "初期化に失敗しました。", "the document could not be initialized"},
    {nullptr, "初期化されていません。", "the document is not initialized"},
    {nullptr, "インスタンス生成に失敗しました。", "an object could not be created"},
    {nullptr, "異常なタグモード取得されました。", "a tag of an unknown kind"},
    {nullptr, "属性=", "attribute "},
};
}  // namespace

// eId must be below ORVEL_MSG_COUNT, which is the number of rows and not the id of one.
const OrvelMessage& OrvelGetMessage(OrvelMessageId eId) {
    return g_messages[eId];
}
