#include "OrvelMessages.h"

const char* const kOrvelComponent = "VornTagDocument";
const char* const kOrvelSourceDocument = "OrvelDocument";
const char* const kOrvelSourceTag = "OrvelTag";

namespace {
const OrvelMessage g_messages[ORVEL_MSG_COUNT] = {
    {"ECT010", "ファイル名を正しく指定してください。"},
    {"ECT020", "ファイルが見つかりません。"},
    {"ECT030", "ファイルオープンに失敗しました。"},
    {"ECT100", "開始タグの「>」が見つからない、または「>」の前に「<」があります。"},
    {"ECT110", "終了タグが見つかりません。"},
    {"ECT120", "終了タグの「>」が見つかりません。"},
    {"ECT130", "終了タグの名前が開始タグと一致しません。"},
    {"ECT140", "制御タグの「?>」が見つかりません。"},
    {"ECT150", "コメントタグの「-->」が見つかりません。"},
    {"ECT160", "開始タグが見つかりません。"},
    {"ECT170", "無効なタグが見つかりました。"},
    {"ECT200", "タグ属性の値が、「'」または「\"」で始まっていません。"},
    {"ECT210", "タグ属性の値が、「'」または「\"」で終わっていません。"},
    {"ECT220", "タグ属性の値終了の「'」または「\"」の後に空白・タグ終了以外の文字があります。"},
    {"ECT230", "無効なタグ属性が見つかりました。"},
    {"ECT240", "タグの入れ子が深すぎます。"},
    {"ECT250", "ファイルにNUL文字(0x00)が含まれています。"},
    {"ECT260", "データが大きすぎます。"},
    {"ECT270", "ドキュメントの読み込み中または書き込み中には実行できません。"},
    {nullptr, "初期化に失敗しました。"},
    {nullptr, "初期化されていません。"},
    {nullptr, "インスタンス生成に失敗しました。"},
    {nullptr, "異常なタグモード取得されました。"},
    {nullptr, "属性="},
};
}  // namespace

const OrvelMessage& OrvelGetMessage(OrvelMessageId eId) {
    return g_messages[eId];
}
