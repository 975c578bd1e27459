#pragma once

#include "zr_gui/element.h"

namespace zr_ui {

/// The comments name the Lucide drawings; icons.mjs reads them when building.
enum class Icon {
  Warning,         // triangle-alert
  AppWindow,       // app-window
  ArrowDown,       // arrow-down
  ArrowDownRight,  // arrow-down-right
  ArrowLeft,       // arrow-left
  ArrowLeftRight,  // arrow-left-right
  ArrowRight,      // arrow-right
  ArrowUp,         // arrow-up
  ArrowUpDown,     // arrow-up-down
  ArrowUpRight,    // arrow-up-right
  Ban,             // ban
  BarChart,        // chart-column
  Bell,            // bell
  Calculator,      // calculator
  Bars,            // chart-no-axes-column
  Check,           // check
  CheckCircle,     // circle-check
  ChevronDown,     // chevron-down
  ChevronLeft,     // chevron-left
  ChevronRight,    // chevron-right
  Clock,           // clock
  Copy,            // copy
  Backspace,       // delete
  Download,        // download
  Expand,          // expand
  Eye,             // eye
  EyeOff,          // eye-off
  Facebook,        // facebook
  FileClock,       // file-clock
  Spreadsheet,     // file-spreadsheet
  FileText,        // file-text
  Gift,            // gift
  Hourglass,       // hourglass
  NoPicture,       // image-off
  Info,            // info
  Instagram,       // instagram
  Keyboard,        // keyboard
  Languages,       // languages
  Dashboard,       // layout-dashboard
  Grid,            // layout-grid
  List,            // list
  Spinner,         // loader-circle
  Lock,            // lock
  SignOut,         // log-out
  Mail,            // mail
  Map,             // map
  MapPin,          // map-pin
  Megaphone,       // megaphone
  Menu,            // menu
  Minus,           // minus
  Moon,            // moon
  Package,         // package
  PackageCheck,    // package-check
  PackagePlus,     // package-plus
  PackageSearch,   // package-search
  PackageX,        // package-x
  PaintPalette,    // palette
  Sidebar,         // panel-left
  Plus,            // plus
  Printer,         // printer
  Receipt,         // receipt
  Refresh,         // refresh-cw
  Repeat,          // repeat
  Search,          // search
  Send,            // send
  Gear,            // settings
  Share,           // share-2
  ShoppingBag,     // shopping-bag
  Cart,            // shopping-cart
  Sliders,         // sliders-horizontal
  Sparkles,        // sparkles
  Square,          // square
  Store,           // store
  Sun,             // sun
  Tag,             // tag
  ThumbsDown,      // thumbs-down
  ThumbsUp,        // thumbs-up
  Trash,           // trash-2
  TrendingUp,      // trending-up
  User,            // user-round
  Users,           // users
  Wifi,            // wifi
  WifiOff,         // wifi-off
  X,               // x
};

namespace icons {

const zr_gui::Glyph& drawing(Icon icon);

/// Without a colour it takes that of the text around it.
inline zr_gui::Element icon(Icon icon, float size, zr_gui::Color color = {}) {
  return zr_gui::glyph(drawing(icon), size).color(color);
}

}  // namespace icons
}  // namespace zr_ui
