// Write to several radios: the ports with their devices, each row ticked to
// take part and showing its progress and count once started; the options of
// the run; the results as they come; Start, Stop and Close.

#include "dialog_template.h"

namespace {
const ControlTemplate kControls[] = {
    { 1200, ControlKind::Label, 7, 6, 446, 9, "端口及其设备（勾选要写入的端口）：", CS_NONE, nullptr },
    { 1201, ControlKind::Custom, 7, 17, 446, 100, "", CS_BORDER, "FleetPorts" },
    { 1202, ControlKind::GroupBox, 7, 121, 446, 78, "选项", CS_NONE, nullptr },
    { 1203, ControlKind::RadioButton, 14, 133, 206, 10, "每个端口写入一台", CS_NONE, nullptr },
    { 1204, ControlKind::RadioButton, 14, 147, 206, 10, "每个端口逐台写入", CS_NONE, nullptr },
    { 1205, ControlKind::Label, 26, 162, 150, 9, "写完台数后停止（0 = 直到停止）：", CS_NONE, nullptr },
    { 1206, ControlKind::Edit, 178, 160, 30, 12, "", CS_BORDER | CS_NUMBER, nullptr },
    { 1207, ControlKind::CheckBox, 230, 133, 216, 10, "写入后读回并比较", CS_NONE, nullptr },
    { 1208, ControlKind::CheckBox, 230, 147, 130, 10, "PTT-ID 开始码起始值：", CS_NONE, nullptr },
    { 1209, ControlKind::Edit, 362, 145, 84, 12, "", CS_BORDER, nullptr },
    { 1210, ControlKind::Label, 14, 181, 70, 9, "记录文件(CSV)：", CS_NONE, nullptr },
    { 1211, ControlKind::Edit, 86, 179, 300, 12, "", CS_BORDER, nullptr },
    { 1212, ControlKind::PushButton, 390, 178, 56, 14, "浏览...", CS_NONE, nullptr },
    { 1213, ControlKind::Label, 7, 203, 446, 9, "结果：", CS_NONE, nullptr },
    { 1214, ControlKind::ListBox, 7, 213, 446, 50, "", CS_BORDER | CS_VSCROLL, nullptr },
    { 1215, ControlKind::Label, 7, 268, 272, 18, "", CS_NONE, nullptr },
    { 1216, ControlKind::DefPushButton, 285, 268, 52, 14, "开始", CS_NONE, nullptr },
    { 1217, ControlKind::PushButton, 343, 268, 52, 14, "停止", CS_DISABLED, nullptr },
    { 1218, ControlKind::PushButton, 401, 268, 52, 14, "关闭", CS_NONE, nullptr },
};
}

extern const DialogTemplate kDialog140;
const DialogTemplate kDialog140 = { 140, 460, 288, "批量写入对讲机", "MS Sans Serif", 8, false, kControls,
    sizeof kControls / sizeof kControls[0] };
