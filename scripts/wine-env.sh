# Sourced by the scripts that run Windows programs: Wine in the project's own
# prefix, with the Japanese locale (ANSI code page 932) and quiet logs.
tovaki_root=$(cd "$(dirname "${BASH_SOURCE[0]:-$0}")/.." && pwd)
export WINEPREFIX="${TOVAKI_WINEPREFIX:-$tovaki_root/build/wine}"
export WINEARCH=win64
export WINEDEBUG="${WINEDEBUG:--all}"
# No Mono or Gecko installer may pop up.
export WINEDLLOVERRIDES="mscoree,mshtml="
# LANG alone leaves Wine on code page 1252; LC_ALL gives GetACP() == 932.
{ export LC_ALL=ja_JP.UTF-8; } 2>/dev/null
