/*
 * Holds the one static table of both menus' buttons and the lookups over it: by widget name, by
 * command id, by integer tag, plus a name for any control and an accessible name for a button.
 * Each entry gives the widget name, its command tag, the base name of its skin images, its place
 * (Row, Zoom or Hidden) with an index, a flag, a pointer to a preview or drawing text of the
 * language, and a fallback text. Every lookup is a linear scan that returns the first entry that
 * matches, so table order settles any duplicate. Nothing here changes the table after start.
 */
#include "app/MenuTable.h"

namespace {

using enum TMenuPlace;
using TP = TPreviewTag;
using TD = TDrawingTag;
using TPM = TPreviewMenu;
using TDM = TDrawingMenu;

// clang-format off
const TMenuButtonEntry Table[] = {
    {"btnPreview_Load",        TP::Load,        "RES_PREVIEW_MENU_LOAD_",         Row,    0,  false, &TPM::Load,        nullptr,           u"불러오기"},
    {"btnPreview_Capture",     TP::Capture,     "RES_PREVIEW_MENU_CAPTURE_",      Row,    1,  false, &TPM::Capture,     nullptr,           u"화면캡쳐"},
    {"btnPreview_Record",      TP::Record,      "RES_PREVIEW_MENU_RECORDING_",    Row,    2,  false, &TPM::Recording,   nullptr,           u"동영상녹화"},
    {"btnPreview_AutoFocus",   TP::AutoFocus,   "RES_PREVIEW_MENU_AF_",           Row,    3,  false, &TPM::Autofocus,   nullptr,           u"자동초점"},
    {"btnPreview_FullScreen",  TP::FullScreen,  "RES_PREVIEW_MENU_FULLSCREENON_", Row,    4,  false, &TPM::FullScreen,  nullptr,           u"전체화면"},
    {"btnPreview_InvertColor", TP::InvertColor, "RES_PREVIEW_MENU_INVERTCOLOR_",  Row,    5,  true,  &TPM::InvertColor, nullptr,           u"음화"},
    {"btnPreview_GrayScale",   TP::GrayScale,   "RES_PREVIEW_MENU_GRAYSCALE_",    Row,    6,  true,  &TPM::Grayscale,   nullptr,           u"흑백"},
    {"btnPreview_FlipVert",    TP::FlipVert,    "RES_PREVIEW_MENU_FLIPVERT_",     Hidden, -1, true,  &TPM::FlipVert,    nullptr,           u"상하반전"},
    {"btnPreview_FlipHorz",    TP::FlipHorz,    "RES_PREVIEW_MENU_FLIPHORZ_",     Hidden, -1, true,  &TPM::FlipHorz,    nullptr,           u"좌우반전"},
    {"btnPreview_Rotate",      TP::Rotate,      "RES_PREVIEW_MENU_ROTATE_",       Row,    7,  true,  &TPM::Rotate,      nullptr,           u"회전"},
    {"btnPreview_Resolution",  TP::Resolution,  "RES_PREVIEW_MENU_RESOLUTION_",   Row,    8,  false, &TPM::Resolution,  nullptr,           u"해상도"},
    {"btnPreview_Wide",        TP::Wide,        "RES_PREVIEW_MENU_16_9_",         Row,    9,  false, nullptr,           nullptr,           u"와이드 화면"},
    {"btnPreview_Back",        TP::Back,        "RES_PREVIEW_MENU_BACK_",         Row,    10, false, nullptr,           nullptr,           u"실시간 화면으로"},
    {"btnPreview_Setting",     TP::Setting,     "RES_PREVIEW_MENU_SETTING_",      Row,    11, false, nullptr,           nullptr,           u"환경설정"},
    {"btnPreview_Camera",      TP::Camera,      "RES_PREVIEW_MENU_CAMERA_",       Hidden, -1, false, nullptr,           nullptr,           u"카메라 선택"},
    {"btnPreview_ZoomIn",      TP::ZoomIn,      "RES_PREVIEW_MENU_ZOOMIN_",       Zoom,   0,  false, &TPM::ZoomIn,      nullptr,           u"확대"},
    {"btnPreview_ZoomOut",     TP::ZoomOut,     "RES_PREVIEW_MENU_ZOOMOUT_",      Zoom,   1,  false, &TPM::ZoomOut,     nullptr,           u"축소"},

    {"btnDrawing_Load",        TD::Load,        "RES_DRAWING_MENU_LOAD_",         Row,    0,  false, nullptr,           &TDM::Load,        u"불러오기"},
    {"btnDrawing_Save",        TD::Save,        "RES_DRAWING_MENU_Save_",         Row,    1,  false, nullptr,           &TDM::Save,        u"저장"},
    {"btnDrawing_Undo",        TD::Undo,        "RES_DRAWING_MENU_UNDO_",         Row,    2,  false, nullptr,           &TDM::Undo,        u"취소"},
    {"btnDrawing_Redo",        TD::Redo,        "RES_DRAWING_MENU_REDO_",         Row,    3,  false, nullptr,           &TDM::Redo,        u"되돌리기"},
    {"btnDrawing_PenOption",   TD::PenOption,   "RES_DRAWING_MENU_PENOPTION_",    Row,    4,  false, nullptr,           &TDM::PenOption,   u"펜설정"},
    {"btnDrawing_EraserTool",  TD::EraserTool,  "RES_DRAWING_MENU_ERASERTOOL_",   Row,    5,  false, nullptr,           &TDM::EraserTool,  u"지우개"},
    {"btnDrawing_ShapeTool",   TD::ShapeTool,   "RES_DRAWING_MENU_SHAPE_",        Row,    6,  false, nullptr,           &TDM::ShapeTool,   u"도형"},
    {"btnDrawing_InvertColor", TD::InvertColor, "RES_DRAWING_MENU_INVERTCOLOR_",  Row,    7,  false, nullptr,           &TDM::InvertColor, u"음화"},
    {"btnDrawing_Rotate",      TD::Rotate,      "RES_DRAWING_MENU_ROTATE_",       Row,    8,  true,  nullptr,           nullptr,           u"회전"},
    {"btnDrawing_FlipHorz",    TD::FlipHorz,    "RES_DRAWING_MENU_FLIPHORZ_",     Row,    9,  false, nullptr,           &TDM::FlipHorz,    u"좌우반전"},
    {"btnDrawing_FlipVert",    TD::FlipVert,    "RES_DRAWING_MENU_FLIPVERT_",     Row,    10, false, nullptr,           &TDM::FlipVert,    u"상하반전"},
    {"btnDrawing_Back",        TD::Back,        "RES_DRAWING_MENU_RETURN_",       Row,    11, false, nullptr,           nullptr,           u"처음 화면으로"},
    {"btnDrawing_Move",        TD::Move,        "RES_DRAWING_MENU_MOVE_",         Row,    12, false, nullptr,           nullptr,           u"이동"},
};
// clang-format on

} // namespace

// The span views the static array itself, so it stays valid for the whole run and keeps table
// order.
std::span<const TMenuButtonEntry> MenuButtons()
{
    return Table;
}

// A case-sensitive match against the widget name; null when no entry has it.
const TMenuButtonEntry *FindMenuButton(const QString &AName)
{
    for (const TMenuButtonEntry &entry : Table)
        if (AName == QLatin1String(entry.Name))
            return &entry;
    return nullptr;
}

// Command compares as a variant: it matches only on the same alternative with the same value, so
// TPreviewTag::Load never finds the drawing Load entry.
const TMenuButtonEntry *FindMenuButton(TMenuButtonId ACommand)
{
    for (const TMenuButtonEntry &entry : Table)
        if (entry.Command == ACommand)
            return &entry;
    return nullptr;
}

namespace {

// Turns an integer back into a tag only if an entry of that kind has it. get_if skips entries of
// the other menu, so DrawingTagOf(int(TDrawingTag::Undo)) finds the drawing Undo entry whatever
// preview tag shares the number. An enum value with no table entry yields nullopt.
template <typename TTag>
std::optional<TTag> TagOf(int ATag)
{
    for (const TMenuButtonEntry &entry : Table)
        if (const TTag *tag = std::get_if<TTag>(&entry.Command); tag && int(*tag) == ATag)
            return *tag;
    return std::nullopt;
}

} // namespace

std::optional<TPreviewTag> PreviewTagOf(int ATag)
{
    return TagOf<TPreviewTag>(ATag);
}

std::optional<TDrawingTag> DrawingTagOf(int ATag)
{
    return TagOf<TDrawingTag>(ATag);
}

// A menu button missing from the table gives an empty name rather than null.
QLatin1String ControlName(TControlId AControl)
{
    if (const std::optional<TMenuButtonId> button = MenuButtonIdOf(AControl)) {
        const TMenuButtonEntry *entry = FindMenuButton(*button);
        return entry ? QLatin1String(entry->Name) : QLatin1String();
    }
    switch (std::get<TTabTag>(AControl)) {
    case TTabTag::Preview:
        return QLatin1String("tabPreview");
    case TTabTag::Drawing:
        return QLatin1String("tabDrawing");
    }
    return {};
}

// The drawing text is assigned second, so it would win over a preview text. If the language is
// null, the entry has no pointer, or the language's text is empty, the name falls back, so a
// half-filled language file still names every button. For example, btnDrawing_Undo reads
// DrawingMenu.Undo through the member pointer and uses its fallback only when that text is empty.
QString AccessibleNameOf(const TMenuButtonEntry &AEntry, const TLanguage *ALanguage)
{
    QString text;
    if (ALanguage && AEntry.PreviewText)
        text = ALanguage->PreviewMenu.*AEntry.PreviewText;
    if (ALanguage && AEntry.DrawingText)
        text = ALanguage->DrawingMenu.*AEntry.DrawingText;
    return text.isEmpty() ? QString::fromUtf16(AEntry.Fallback) : text;
}
