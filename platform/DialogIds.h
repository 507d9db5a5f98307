#pragma once

// Resource numbers of the service's four dialogs and the ids of their controls: the
// dialog templates (platform/DialogTemplates.cpp), the Windows resource script (held
// against them by a test) and the service layer's dialog logic all use these.
namespace dialogs {
constexpr int InfoText = 129;
constexpr int Login = 131;
constexpr int RecordQuery = 135;
constexpr int SendGame = 380;

constexpr int Ok = 1;      // IDOK: default push button of 129, 131 and 380
constexpr int Cancel = 2;  // IDCANCEL: also Escape and the close box
constexpr int Yes = 6;     // IDYES, record query
constexpr int No = 7;      // IDNO, record query

constexpr int LoginNewUser = 1002;
constexpr int LoginUserName = 1003;
constexpr int LoginPassword = 1004;
constexpr int LoginUserGroup = 1006;
constexpr int InfoBody = 1007;
constexpr int LoginPasswordGroup = 1008;
constexpr int RecordQueryBody = 1009;
constexpr int LoginBody = 1010;
constexpr int SendSender = 1014;
constexpr int SendSenderGroup = 1015;
constexpr int SendRecipientGroup = 1016;
constexpr int SendRecipient = 1017;
constexpr int SendBody = 1019;
}  // namespace dialogs
