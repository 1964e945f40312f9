#pragma once
// The desktop style with the drop-down lists of the platform the forms were
// designed on: a list drops below its control with at most the rows its
// control allows (instead of a menu over the whole screen height) and is at
// least as wide as its longest entry. UI thread only.

#include <QProxyStyle>

class DropListStyle : public QProxyStyle
{
    Q_OBJECT
public:
    DropListStyle();

    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
        QStyleHintReturn* returnData = nullptr) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl subControl,
        const QWidget* widget = nullptr) const override;

    // Makes it the application's style unless it already is.
    static void Install();
};

// The most rows a dropped list shows; longer lists scroll.
constexpr int kMaxDroppedRows = 20;
