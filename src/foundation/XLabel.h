#pragma once

#include "foundation/XItem.h"

// A user label: cards carry its id in their "label_id" children.
class XLabel : public XItem {
public:
    static constexpr QStringView elementName = u"label";
    static constexpr QStringView nameAttribute = u"name";
    static constexpr QStringView colorAttribute = u"color";
    static constexpr QStringView pinToTopAttribute = u"pin_to_top";
    static constexpr QStringView typeAttribute = u"type";

    using XItem::XItem;
    Kind kind() const override { return Kind::Label; }

    QString name() const;
    // The colour name as the sidebar uses it.
    QString color() const;
    bool isPinToTop() const;
    // A label with a special role, such as "web_accounts"; empty for ordinary labels.
    QString type() const;

    QString description() const override;
    QString niceDescription() const override;
};

using XLabelPtr = std::shared_ptr<const XLabel>;
