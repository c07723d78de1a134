@echo off
rem Removes what Tovaki.exe wrote: the verb "Tovaki" of the bitmap file class
rem (machine-wide and per user) and Tovaki.ini (in the Windows folder and in
rem its VirtualStore copy). Nothing else: the class itself, the class of .bmp
rem and the other verbs stay. This file is shipped in Shift-JIS with CRLF.
setlocal
rem The texts are Shift-JIS; the lines after chcp are read in that code page.
set "tovaki_cp="
for /f "tokens=2 delims=:" %%p in ('chcp') do set "tovaki_cp=%%p"
chcp 932 >nul 2>&1

echo Tovaki の削除
echo.
echo 次のものを削除します。
echo   ・エクスプローラーの右クリックメニューの「JPEGに変換(^&J)」
echo   ・設定ファイル Tovaki.ini
echo Tovaki.exe 本体とこのフォルダーは削除しません。
echo.
set "answer="
set /p "answer=削除してよろしいですか？ [Y/N] "
rem The first letter decides; Wine's cmd keeps the line end of piped input.
if defined answer set "answer=%answer:~0,1%"
if /i not "%answer%"=="Y" goto cancelled
echo.

set "failed="
rem The verb hangs under the class that .bmp names, machine-wide or per user,
rem and under the class that Tovaki gives .bmp when it names none.
call :verb_of "HKLM\Software\Classes\.bmp"
call :verb_of "HKCU\Software\Classes\.bmp"
call :verb bmpfile
rem A bare Tovaki.ini is in the Windows folder; a standard user's write went to
rem the VirtualStore copy, whose path is the Windows folder's without the drive.
call :remove_file "%SystemRoot%\Tovaki.ini"
if defined LOCALAPPDATA call :remove_file "%LOCALAPPDATA%\VirtualStore\%SystemRoot:~3%\Tovaki.ini"

echo.
if defined failed goto failed
echo 削除が終わりました。Tovaki.exe はこのフォルダーごと削除してください。
set "result=0"
goto done

:failed
echo 削除できなかったものがあります。このファイルを右クリックして
echo 「管理者として実行」を選び、もう一度実行してください。
set "result=2"
goto done

:cancelled
echo 中止しました。何も削除していません。
set "result=1"

:done
echo.
pause
if defined tovaki_cp chcp %tovaki_cp% >nul 2>&1
endlocal & exit /b %result%

rem The verb under the class that the default value of key %1 names.
:verb_of
set "class="
for /f "tokens=1,2,*" %%a in ('reg query "%~1" /ve 2^>nul') do (
    if "%%b"=="REG_SZ" set "class=%%c"
    if "%%b"=="REG_EXPAND_SZ" set "class=%%c"
)
if defined class call :verb "%class%"
exit /b 0

rem The verb key of class %1, with its command, machine-wide and per user.
:verb
call :remove_key "HKLM\Software\Classes\%~1\shell\Tovaki"
call :remove_key "HKCU\Software\Classes\%~1\shell\Tovaki"
exit /b 0

rem Wine's cmd runs both sides of && and ||: the tests are written out.
:remove_key
reg query "%~1" >nul 2>&1
if errorlevel 1 exit /b 0
reg delete "%~1" /f >nul 2>&1
reg query "%~1" >nul 2>&1
if not errorlevel 1 goto key_stays
echo 削除しました: %~1
exit /b 0
:key_stays
echo 削除できません: %~1
set "failed=1"
exit /b 0

:remove_file
if not exist "%~1" exit /b 0
del /f /q "%~1" >nul 2>&1
if exist "%~1" goto file_stays
echo 削除しました: %~1
exit /b 0
:file_stays
echo 削除できません: %~1
set "failed=1"
exit /b 0
