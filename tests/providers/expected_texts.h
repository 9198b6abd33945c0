#pragma once

#include <QString>

// The texts the application state shows in Persian, as the product defines them.
namespace zelko::testing::expected {

inline const QString genericError = QString::fromUtf8("خطایی رخ داد. دوباره تلاش کنید.");
inline const QString streamError = QString::fromUtf8("خطا در دریافت پاسخ");
inline const QString chatDisabled = QString::fromUtf8("چت موقتاً غیرفعال است.");
inline const QString attachmentsDisabled = QString::fromUtf8("ارسال پیوست موقتاً غیرفعال است.");
inline const QString imageNeedsSignIn = QString::fromUtf8("برای تولید یا ویرایش تصویر باید وارد حساب شوید.");
inline const QString paymentsDisabled = QString::fromUtf8("پرداخت موقتاً غیرفعال است.");
inline const QString walletTooLowForImages = QString::fromUtf8(
    "موجودی کیف پول شما برای ایجاد یا ویرایش تصویر کافی نیست\n\nلطفاً از منوی سمت راست گزینه «شارژ کیف پول» را انتخاب "
    "کرده و حساب خود را شارژ نمایید تا بتوانید از امکانات تولید و ویرایش تصویر در هوش مصنوعی زلکو استفاده کنید");
inline const QString userFallback = QString::fromUtf8("کاربر");
inline const QString productInitial = QString::fromUtf8("ز");
// A limit message with these words is the service's connection trouble, not its own text.
inline const QString connectionTrouble = QString::fromUtf8("مشکلی در ارتباط");

} // namespace zelko::testing::expected
